#include "testing/scripted_host.h"

#include <gtest/gtest.h>

#include "convert/conversion_run.h"

namespace plimber::testing {

bool ScriptedHost::IsFileSelected(int position) {
  return Files.at(static_cast<size_t>(position)).Selected;
}

std::string ScriptedHost::FileNameAt(int position) {
  return Files.at(static_cast<size_t>(position)).Name;
}

int16_t ScriptedHost::AskUser(std::string_view text, int16_t buttons,
                              std::string_view title) {
  Events.push_back("ask " + std::string(title));
  Questions.push_back({std::string(text), buttons, std::string(title)});
  if (Answers.empty()) {
    ADD_FAILURE() << "unexpected question" << title << "\n" << text;
    return kAnswerCancel;
  }
  const int16_t answer = Answers.front();
  Answers.pop_front();
  return answer;
}

void ScriptedHost::SetStatusText(int panel, std::string_view text) {
  Events.push_back("status" + std::to_string(panel) + " " + std::string(text));
}

void ScriptedHost::SetStatusBold(bool bold) {
  Events.push_back(bold ? "bold" : "regular");
}

void ScriptedHost::ReportFailures(const std::vector<Failure>& failures) {
  Events.push_back("failures " + std::to_string(failures.size()));
  Reported = failures;
  Failures.clear();
  for (const Failure& failure : failures)
    Failures.push_back(FailureText(failure));
}

}  // namespace plimber::testing
