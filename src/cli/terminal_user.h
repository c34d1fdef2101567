// The terminal, where plimber-cli asks its questions and tells how a run
// goes.
#ifndef PLIMBER_CLI_TERMINAL_USER_H_
#define PLIMBER_CLI_TERMINAL_USER_H_

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "convert/log_source.h"
#include "convert/run_observer.h"
#include "convert/run_question.h"
#include "convert/run_result.h"

namespace plimber {

struct TerminalOptions {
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

// ", N repeated message numbers" for the lines that count message files;
// empty for none.
std::string RepeatedText(size_t repeated);

// "1 <one>" or "N <many>".
std::string Counted(size_t n, std::string_view one, std::string_view many);
// "; N messages kept in their own code page (...)", or empty for none: the
// messages that --utf-8 could not write in UTF-8.
std::string KeptText(size_t kept);
// "; N bytes shown as U+FFFD in the HTML archive (...)", or empty for none.
std::string ArchiveText(size_t replaced);

// The terminal as the run's asker and observer: questions on standard error,
// answered from `input`; a progress line while a log is in hand and a line
// for each log done; the bell when asked for.
class TerminalUser : public Asker, public RunObserver {
 public:
  // `input` must outlive the terminal; `logs` is the number of logs of the
  // run.
  TerminalUser(const TerminalOptions& options, size_t logs, std::FILE* input);

  Answer Ask(const RunQuestion& question) override;
  bool AnswersWithoutAsking() const override { return options_.AnswerYes; }
  void LogStarted(size_t index, const LogSource& log) override;
  void LogFinished(size_t index, const LogReport& report) override;

  // The end of the run: the progress line goes, the bell rings twice unless
  // the run was stopped at a not-a-log question, and every failure is
  // printed.
  void RunFinished(const RunResult& result);

 private:
  void ClearProgress();
  void Bell();

  TerminalOptions options_;
  size_t logs_;
  std::FILE* input_;
  bool progress_shown_ = false;
};

}  // namespace plimber

#endif  // PLIMBER_CLI_TERMINAL_USER_H_
