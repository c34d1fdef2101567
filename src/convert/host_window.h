// What a conversion run needs of the window that starts it. The desktop
// window and the command-line tool each provide one; tests script one.
#ifndef PLIMBER_CONVERT_HOST_WINDOW_H_
#define PLIMBER_CONVERT_HOST_WINDOW_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "global/records.h"

namespace plimber {

// Button sets and answer codes of AskUser.
inline constexpr int16_t kButtonsOk = 0;
inline constexpr int16_t kButtonsOkCancel = 1;
inline constexpr int16_t kButtonsYesNo = 4;
inline constexpr int16_t kIconExclamation = 48;
inline constexpr int16_t kAnswerOk = 1;
inline constexpr int16_t kAnswerCancel = 2;
inline constexpr int16_t kAnswerYes = 6;
inline constexpr int16_t kAnswerNo = 7;

// All texts are UTF-8.
class HostWindow {
 public:
  virtual ~HostWindow() = default;

  // The file list: its number of entries, whether the entry at a 0-based
  // position is selected, and its file name without the folder.
  virtual int FileCount() = 0;
  virtual bool IsFileSelected(int position) = 0;
  virtual std::string FileNameAt(int position) = 0;
  // The folder whose files the list shows.
  virtual std::string ShownFolder() = 0;
  // The text of the folder-name-length box.
  virtual std::string FolderNameLengthText() = 0;

  // A modal question: `text` (lines broken by CR LF), a button set and a
  // title. Returns only when answered, with one of the answer codes.
  virtual int16_t AskUser(std::string_view text, int16_t buttons,
                          std::string_view title) = 0;
  // Replaces the text of status panel 1 or 2.
  virtual void SetStatusText(int panel, std::string_view text) = 0;
  virtual void SetStatusBold(bool bold) = 0;
  virtual void Beep() = 0;

  // Called once at the end of a run in which anything failed, with every
  // failure in the order they happened (FailureText gives each in English).
  virtual void ReportFailures(const std::vector<Failure>& failures) = 0;
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_HOST_WINDOW_H_
