// The command-line tool's stand-in for the main window: the logs named on
// the command line are the file list, every one selected, and each log's own
// folder is the folder shown while it is in hand.
#ifndef PLIMBER_CLI_TERMINAL_HOST_H_
#define PLIMBER_CLI_TERMINAL_HOST_H_

#include <cstdio>
#include <string>
#include <vector>

#include "convert/host_window.h"
#include "global/program.h"

namespace plimber {

struct TerminalOptions {
  std::string DirNameLengthText = "3";
  bool AnswerYes = false;  // answer every question OK or Yes unasked
  bool Quiet = false;
  bool Bell = false;
  bool Progress = false;  // a progress line on standard error
};

class TerminalHost : public HostWindow {
 public:
  // `program` and `input` must outlive the host.
  TerminalHost(Program* program, std::vector<std::string> logs,
               TerminalOptions options, std::FILE* input);

  int FileCount() override;
  bool IsFileSelected(int position) override;
  std::string FileNameAt(int position) override;
  std::string ShownFolder() override;
  std::string FolderNameLengthText() override;
  int16_t AskUser(std::string_view text, int16_t buttons,
                  std::string_view title) override;
  void SetStatusText(int panel, std::string_view text) override;
  void SetStatusBold(bool bold) override;
  void Beep() override;
  void ReportFailures(const std::vector<std::string>& failures) override;

  // Prints the lines of the logs finished since the last call, and with
  // `final` the run's summary as well.
  void PrintFinishedLogs(bool final);

 private:
  void ClearProgress();

  Program* program_;
  std::vector<std::string> logs_;
  TerminalOptions options_;
  std::FILE* input_;
  size_t reports_printed_ = 0;
  bool progress_shown_ = false;
};

}  // namespace plimber

#endif  // PLIMBER_CLI_TERMINAL_HOST_H_
