/*
 * Answers a run's questions from the test's queue and writes questions and log progress into one
 * list, Events, so a test can check how they interleave. A question is recorded before its answer
 * is chosen, whichever way that happens.
 */
#include "testing/scripted_user.h"

#include <gtest/gtest.h>

namespace plimber::testing {
namespace {

const char* KindName(RunQuestion::Kind kind) {
  switch (kind) {
    case RunQuestion::Kind::kStart:
      return "start";
    case RunQuestion::Kind::kNotALog:
      return "not-a-log";
    case RunQuestion::Kind::kFolderExists:
      // Leaves the switch for the final return, so every path returns a name.
      break;
  }
  return "folder-exists";
}

}  // namespace

Answer ScriptedUser::Ask(const RunQuestion& question) {
  Events.push_back(std::string("ask ") + KindName(question.What) + " " +
                   question.LogName);
  Questions.push_back(question);
  if (AnswerEverything) return UnaskedAnswer(question.What);
  // Running out of answers fails the test, and the run gets the answer ClosedAnswer has for this
  // kind of question.
  if (Answers.empty()) {
    ADD_FAILURE() << "unexpected question: " << Events.back();
    return ClosedAnswer(question.What);
  }
  const Answer answer = Answers.front();
  Answers.pop_front();
  return answer;
}

void ScriptedUser::LogStarted(size_t, const LogSource& log) {
  Events.push_back("start " + log.Name());
}

void ScriptedUser::LogFinished(size_t, const LogReport& report) {
  // The order must match the outcome enum, whose value is the index. A skipped log that ended the
  // run reads "done forum.log skipped stopped".
  static constexpr const char* kOutcomes[] = {"converted", "skipped", "failed"};
  Events.push_back("done " + report.Name + " " +
                   kOutcomes[static_cast<int>(report.Outcome)] +
                   (report.StoppedRun ? " stopped" : ""));
}

}  // namespace plimber::testing
