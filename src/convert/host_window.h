// What a conversion run needs of the window that starts it. The desktop
// window and the command-line tool each provide one; tests script one.
#ifndef PLIMBER_CONVERT_HOST_WINDOW_H_
#define PLIMBER_CONVERT_HOST_WINDOW_H_

#include <string>
#include <string_view>
#include <vector>

#include "global/question.h"
#include "global/records.h"

namespace plimber {

// All texts are UTF-8.
class HostWindow {
 public:
  virtual ~HostWindow() = default;

  // The file list: its number of entries, whether the entry at a 0-based
  // position is selected, and its file name without the folder.
  virtual int FileCount() = 0;
  virtual bool IsFileSelected(int position) = 0;
  virtual std::string FileNameAt(int position) = 0;
  // The folder that holds the entry at `position`: for the window, the one
  // folder its list shows.
  virtual std::string ShownFolder(int position) = 0;
  // The text of the folder-name-length box.
  virtual std::string FolderNameLengthText() = 0;

  // A modal question; returns only when answered.
  virtual Answer AskUser(const Question& question) = 0;
  // Whether AskUser answers every question OK or Yes without the user
  // being asked, so that a run may convert logs before their questions
  // come.
  virtual bool AnswersWithoutAsking() { return false; }
  // Replaces the text of status panel 1 or 2.
  virtual void SetStatusText(int panel, std::string_view text) = 0;
  virtual void SetStatusBold(bool bold) = 0;
  virtual void Beep() = 0;

  // The run takes a log in hand, after its start question and before its
  // status texts; `report` names it and is filled in as it is converted.
  virtual void LogStarting(const LogReport& report) = 0;
  // The log in hand is done with, whether converted, skipped or failed, or
  // the run was stopped during it: `report` says what became of it.
  virtual void LogFinished(const LogReport& report) = 0;
  // Called once at the end of a run in which anything failed, with every
  // failure in the order they happened (FailureText gives each in English).
  virtual void ReportFailures(const std::vector<Failure>& failures) = 0;
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_HOST_WINDOW_H_
