// The command-line tool's stand-in for the main window: the logs named on
// the command line are the file list, every one selected, and each log's own
// folder is the folder shown for it.
#ifndef PLIMBER_CLI_TERMINAL_HOST_H_
#define PLIMBER_CLI_TERMINAL_HOST_H_

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "convert/host_window.h"

namespace plimber {

struct TerminalOptions {
  std::string DirNameLengthText = "3";
  bool AnswerYes = false;  // answer every question OK or Yes unasked
  bool Quiet = false;
  bool Bell = false;
  bool Progress = false;  // a progress line on standard error
};

// Writes a UTF-8 text to `stream` in the terminal's encoding.
void Print(std::FILE* stream, std::string_view utf8);

// The text with every byte that is not part of a printable character
// (control characters, bytes that are not UTF-8) written as \xNN, so that
// what a file holds cannot upset the terminal.
std::string Shown(std::string_view utf8);

// The folder of the log at `path` as named on the command line, which its
// output folder is made in: "." for a log named without a folder.
std::string FolderOfLog(const std::string& path);

// ", N repeated message numbers" for the lines that count message files;
// empty for none.
std::string RepeatedText(size_t repeated);

// "1 <one>" or "N <many>".
std::string Counted(size_t n, std::string_view one, std::string_view many);
// "; N messages kept in their own code page (...)", or empty for none: the
// messages that --utf-8 could not write in UTF-8.
std::string KeptText(size_t kept);

class TerminalHost : public HostWindow {
 public:
  // `input` must outlive the host.
  TerminalHost(std::vector<std::string> logs, TerminalOptions options,
               std::FILE* input);

  int FileCount() override;
  bool IsFileSelected(int position) override;
  std::string FileNameAt(int position) override;
  std::string ShownFolder(int position) override;
  std::string FolderNameLengthText() override;
  Answer AskUser(const Question& question) override;
  bool AnswersWithoutAsking() override { return options_.AnswerYes; }
  void SetStatusText(int panel, std::string_view text) override;
  void SetStatusBold(bool bold) override;
  void Beep() override;
  // A progress line while a log is in hand, and a line for each log done.
  void LogStarting(const LogReport& report) override;
  void LogFinished(const LogReport& report) override;
  void ReportFailures(const std::vector<Failure>& failures) override;

  // Takes the progress line away at the end of a run.
  void EndRun();

 private:
  void ClearProgress();

  std::vector<std::string> logs_;
  TerminalOptions options_;
  std::FILE* input_;
  size_t logs_started_ = 0;
  bool progress_shown_ = false;
};

}  // namespace plimber

#endif  // PLIMBER_CLI_TERMINAL_HOST_H_
