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

struct Question {
  std::string Text;
  int16_t Buttons;
  std::string Title;
};

class ScriptedHost : public HostWindow {
 public:
  struct Entry {
    std::string Name;
    bool Selected;
  };

  std::vector<Entry> Files;
  std::string Folder;
  std::string LengthText = "3";
  std::deque<int16_t> Answers;  // taken in order by AskUser

  // "ask <title>", "status1 <text>", "status2 <text>", "bold", "regular",
  // "beep", "failures <count>".
  std::vector<std::string> Events;
  std::vector<Question> Questions;
  // The failures of the last run that reported any, and their English texts.
  std::vector<Failure> Reported;
  std::vector<std::string> Failures;

  int FileCount() override { return static_cast<int>(Files.size()); }
  bool IsFileSelected(int position) override;
  std::string FileNameAt(int position) override;
  std::string ShownFolder() override { return Folder; }
  std::string FolderNameLengthText() override { return LengthText; }
  int16_t AskUser(std::string_view text, int16_t buttons,
                  std::string_view title) override;
  void SetStatusText(int panel, std::string_view text) override;
  void SetStatusBold(bool bold) override;
  void Beep() override { Events.push_back("beep"); }
  void ReportFailures(const std::vector<Failure>& failures) override;
};

}  // namespace plimber::testing

#endif  // PLIMBER_TESTING_SCRIPTED_HOST_H_
