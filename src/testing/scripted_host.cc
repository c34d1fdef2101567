/*
 * Plays the window's side of a run from data the test sets up, and records the calls as short
 * strings to compare. Questions, status changes and failure counts go to Events, while log starts
 * and ends go to Logs, so the order between the two lists is not kept.
 */
#include "testing/scripted_host.h"

#include <gtest/gtest.h>

#include "convert/failures.h"

namespace plimber::testing {

bool ScriptedHost::IsFileSelected(int position) {
  // A position outside the list throws from at(), a negative one too, as it turns into a huge
  // index.
  return Files.at(static_cast<size_t>(position)).Selected;
}

std::string ScriptedHost::FileNameAt(int position) {
  return Files.at(static_cast<size_t>(position)).Name;
}

Answer ScriptedHost::AskUser(const Question& question) {
  Events.push_back("ask " + question.Title);
  Questions.push_back(question);
  // The question is recorded by now, and the queue stays untouched in this mode.
  if (AnswerEverything) return UnaskedAnswer(question.Buttons);
  // An unplanned question fails the test but still gets an answer, so the run can go on to its
  // end.
  if (Answers.empty()) {
    ADD_FAILURE() << "unexpected question" << question.Title << "\n"
                  << question.Text;
    return Answer::kCancel;
  }
  const Answer answer = Answers.front();
  Answers.pop_front();
  return answer;
}

void ScriptedHost::SetStatusText(int panel, std::string_view text) {
  Events.push_back("status" + std::to_string(panel) + " " + std::string(text));
}

void ScriptedHost::SetStatusBold(bool bold) {
  Events.push_back(bold ? "bold" : "regular");
}

void ScriptedHost::LogStarting(const LogReport& report) {
  Logs.push_back("start " + report.Name);
}

void ScriptedHost::LogFinished(const LogReport& report) {
  // Indexed by the outcome's numeric value, so the names must stay in the enum's order.
  static constexpr const char* kOutcomes[] = {"converted", "skipped", "failed"};
  Logs.push_back("done " + report.Name + " " +
                 kOutcomes[static_cast<int>(report.Outcome)]);
}

void ScriptedHost::ReportFailures(const std::vector<Failure>& failures) {
  Events.push_back("failures " + std::to_string(failures.size()));
  Reported = failures;
  // Both lists hold the latest report alone; without the clear, texts of an earlier one would pile
  // up beside the replaced Reported.
  Failures.clear();
  for (const Failure& failure : failures)
    Failures.push_back(FailureText(failure));
}

}  // namespace plimber::testing
