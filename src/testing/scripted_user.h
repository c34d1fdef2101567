// A user for tests: answers a run's questions from a queue set up by the
// test, and records every question and every progress event, in order.
#ifndef PLIMBER_TESTING_SCRIPTED_USER_H_
#define PLIMBER_TESTING_SCRIPTED_USER_H_

#include <deque>
#include <string>
#include <vector>

#include "convert/run_observer.h"
#include "convert/run_question.h"

namespace plimber::testing {

class ScriptedUser : public Asker, public RunObserver {
 public:
  std::deque<Answer> Answers;  // taken in order by Ask
  // Every question answered OK or Yes without taking an answer, as the
  // command line's --yes does.
  bool AnswerEverything = false;

  // "ask start <log>", "ask not-a-log <log>", "ask folder-exists <log>",
  // "start <log>", "done <log> <converted|skipped|failed>" (with " stopped"
  // when the log stopped the run).
  std::vector<std::string> Events;
  std::vector<RunQuestion> Questions;

  Answer Ask(const RunQuestion& question) override;
  bool AnswersWithoutAsking() const override { return AnswerEverything; }
  void LogStarted(size_t index, const LogSource& log) override;
  void LogFinished(size_t index, const LogReport& report) override;
};

}  // namespace plimber::testing

#endif  // PLIMBER_TESTING_SCRIPTED_USER_H_
