// A HostWindow for tests: a file list, a shown folder and a queue of
// answers set up by the test, and a record of everything the run did to the
// window, in order.
#ifndef PLIMBER_TESTING_SCRIPTED_HOST_H_
#define PLIMBER_TESTING_SCRIPTED_HOST_H_

#include <deque>
#include <string>
#include <vector>

#include "convert/host_window.h"

namespace plimber::testing {

class ScriptedHost : public HostWindow {
 public:
  struct Entry {
    std::string Name;
    bool Selected;
  };

  std::vector<Entry> Files;
  std::string Folder;
  std::string LengthText = "3";
  std::deque<Answer> Answers;  // taken in order by AskUser
  // Every question answered OK or Yes without taking an answer, as the
  // command line's --yes does.
  bool AnswerEverything = false;

  // "ask <title>", "status1 <text>", "status2 <text>", "bold", "regular",
  // "beep", "failures <count>".
  std::vector<std::string> Events;
  std::vector<Question> Questions;
  // "start <name>" and "done <name> <converted|skipped|failed>", for each
  // log the run took in hand.
  std::vector<std::string> Logs;
  // The failures of the last run that reported any, and their English texts.
  std::vector<Failure> Reported;
  std::vector<std::string> Failures;

  int FileCount() override { return static_cast<int>(Files.size()); }
  bool IsFileSelected(int position) override;
  std::string FileNameAt(int position) override;
  std::string ShownFolder(int) override { return Folder; }
  std::string FolderNameLengthText() override { return LengthText; }
  Answer AskUser(const Question& question) override;
  bool AnswersWithoutAsking() override { return AnswerEverything; }
  void SetStatusText(int panel, std::string_view text) override;
  void SetStatusBold(bool bold) override;
  void Beep() override { Events.push_back("beep"); }
  void LogStarting(const LogReport& report) override;
  void LogFinished(const LogReport& report) override;
  void ReportFailures(const std::vector<Failure>& failures) override;
};

}  // namespace plimber::testing

#endif  // PLIMBER_TESTING_SCRIPTED_HOST_H_
