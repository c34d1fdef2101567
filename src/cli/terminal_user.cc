/*
 * Puts a run's questions to the user at a terminal and reports how the run goes, with questions,
 * progress, notes and errors on standard error and result lines on standard output. Ask builds its
 * text in QuestionText, escapes it through ShownLines and reads answers until one fits the
 * question. LogStarted leaves an open progress line, recorded in progress_shown_, which
 * ClearProgress must remove before other text is printed. LogFinished and RunFinished also ring
 * the bell, if the options ask for it, depending on how the log or run ended.
 */
#include "cli/terminal_user.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "cli/failure_words.h"
#include "global/utf8.h"
#include "platform/path.h"
#include "platform/terminal.h"

namespace plimber {
namespace {

// Each line of `text` Shown, the line ends kept.
std::string ShownLines(std::string_view text) {
  // Splitting first keeps the breaks, which Shown would write as \x0A. The text "a\nb" comes back
  // unchanged: a last line without an end gets none.
  std::string lines;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    lines.append(Shown(text.substr(0, end)));
    if (end < text.size()) lines.push_back('\n');
    // On the last line `end` equals the size, and the minimum keeps remove_prefix from going past
    // the end of the view.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

// The question as the terminal puts it, after an empty line.
std::string QuestionText(const RunQuestion& q) {
  // The names go in unescaped, because Ask passes the whole text through ShownLines. Each text
  // ends with a line end, so the prompt that follows starts on its own line.
  switch (q.What) {
    case RunQuestion::Kind::kStart:
      return "\n[ start?] Convert " + q.LogName + " and the logs after it" +
             (q.FullAuto ? " without asking again (Full Auto)?\n"
                         : ", asking before each (Semi Auto)?\n") +
             "Its messages go into " + q.OutputFolder +
             platform::kPathSeparator + "\n";
    case RunQuestion::Kind::kNotALog:
      return "\n[ log?] " + q.LogName +
             " may not be a log file: it holds no message header line.\n"
             "Skip it and go on?\n";
    case RunQuestion::Kind::kFolderExists:
      return "\n[ DiskError!!] The folder " + q.OutputFolder +
             " is there already: files in it may be replaced.\n"
             "Write into it?\n";
  }
  // A kind outside the cases above gives an empty text.
  return {};
}

// Changes A to Z only, so that "YES" and "yes" match the same word whatever the locale.
std::string Lowered(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Where the files of a log went: its folder, and what a link leads to.
std::string FolderText(const LogReport& r) {
  // An empty LinkedFolder means there is no link to name.
  if (r.LinkedFolder.empty()) return Shown(r.OutputFolder);
  return Shown(r.OutputFolder) + " (a symbolic link to " +
         Shown(r.LinkedFolder) + ")";
}

}  // namespace

void Print(std::FILE* stream, std::string_view utf8) {
  const std::string text = platform::ToTerminalEncoding(utf8);
  // The length comes from the converted string, so a zero byte in it does not cut the output
  // short.
  std::fwrite(text.data(), 1, text.size(), stream);
}

std::string Shown(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t pos = 0; pos < utf8.size();) {
    const size_t n = Utf8CharSize(utf8, pos);
    const auto lead = static_cast<unsigned char>(utf8[pos]);
    // The second byte is read only when the character has one, which keeps the index inside the
    // text; 0 stands in otherwise and is not looked at when n is 1.
    const auto second = n > 1 ? static_cast<unsigned char>(utf8[pos + 1]) : 0;
    // One byte from 0x80 is no UTF-8 at all; C2 80 to C2 9F are the C1
    // control characters.
    const bool control = n == 1 ? (lead < 0x20 || lead >= 0x7F)
                                : (lead == 0xC2 && second < 0xA0);
    // A tab comes out as \x09 and the pair C2 9B as \xC2\x9B. C2 A0 is past the control range and
    // passes whole.
    if (!control) {
      out.append(utf8.substr(pos, n));
    } else {
      // Every byte of the character is escaped by itself, so a two-byte control gives two \xNN
      // groups.
      for (size_t i = pos; i < pos + n; ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        out.append("\\x").push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 15]);
      }
    }
    pos += n;
  }
  return out;
}

std::string FolderOfLog(const std::string& path) {
  // For "logs/a.txt" the cut is at 4 and the folder is "logs", without the separator.
  const size_t cut = platform::LastSeparator(path);
  if (cut == std::string::npos) return ".";
  if (cut == 0) return path.substr(0, 1);  // the root
  return path.substr(0, cut);
}

// Only 1 takes the singular: 0 gives "0 message files".
std::string Counted(size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string RepeatedText(size_t repeated) {
  if (repeated == 0) return {};
  return ", " + Counted(repeated, "repeated message number",
                        "repeated message numbers");
}

std::string KeptText(size_t kept) {
  if (kept == 0) return {};
  return "; " +
         Counted(kept, "message kept in its own code page",
                 "messages kept in their own code page") +
         " (bytes that do not convert to UTF-8)";
}

// Ends the line of a converted log: 2 gives "; 2 bytes shown as U+FFFD in the HTML archive" and
// the reason, and 0 adds nothing.
std::string ArchiveText(size_t replaced) {
  if (replaced == 0) return {};
  return "; " +
         Counted(replaced, "byte shown as U+FFFD", "bytes shown as U+FFFD") +
         " in the HTML archive (they do not convert to UTF-8)";
}

// `logs` is the number of logs in the run, the total in the progress line. `input` is where Ask
// reads its answers, so it must stay open as long as questions can come.
TerminalUser::TerminalUser(const TerminalOptions& options, size_t logs,
                           std::FILE* input)
    : options_(options), logs_(logs), input_(input) {}

Answer TerminalUser::Ask(const RunQuestion& question) {
  // With AnswerYes nothing is printed or read, and a progress line stays where it is.
  if (options_.AnswerYes) return UnaskedAnswer(question.What);
  ClearProgress();
  // The names in it are the files': shown so that none upsets the
  // terminal.
  Print(stderr, ShownLines(QuestionText(question)));
  // Only the question about an existing folder returns kYes or kNo from the prompt; the others
  // return kOk or kCancel, even if the user types "y" or "n".
  const bool yes_no = question.What == RunQuestion::Kind::kFolderExists;
  for (;;) {
    Print(stderr, yes_no ? "[y]es / [n]o? " : "[o]k / [c]ancel? ");
    std::fflush(stderr);
    char line[256];
    // At the end of input no answer can come, so the question counts as closed, and what that
    // means depends on its kind.
    if (std::fgets(line, sizeof line, input_) == nullptr) {
      Print(stderr, "\n");
      return ClosedAnswer(question.What);
    }
    std::string answer = Lowered(line);
    // "OK \r\n" is matched as "ok". An empty or unknown answer falls through both branches and the
    // prompt is put again.
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r' ||
                               answer.back() == ' '))
      answer.pop_back();
    if (yes_no) {
      if (answer == "y" || answer == "yes") return Answer::kYes;
      if (answer == "n" || answer == "no") return Answer::kNo;
    } else {
      if (answer == "o" || answer == "ok" || answer == "y" || answer == "yes")
        return Answer::kOk;
      if (answer == "c" || answer == "cancel" || answer == "n" ||
          answer == "no")
        return Answer::kCancel;
    }
  }
}

void TerminalUser::LogStarted(size_t index, const LogSource& log) {
  if (!options_.Progress) return;
  ClearProgress();
  // `index` counts from 0: with three logs the first shows [1/3].
  Print(stderr, "plimber-cli: working! [" + std::to_string(index + 1) + "/" +
                    std::to_string(logs_) + "] " + Shown(log.Name()));
  std::fflush(stderr);
  progress_shown_ = true;
}

void TerminalUser::LogFinished(size_t, const LogReport& r) {
  // Rung before the Quiet test, so Quiet silences the text but not the bell. A log that stopped
  // the run does not ring here; RunFinished decides about the end of the run.
  if (!r.StoppedRun) Bell();
  if (options_.Quiet) return;
  ClearProgress();
  std::string line = Shown(r.LogPath) + ": ";
  switch (r.Outcome) {
    case LogOutcome::kConverted:
      line += Counted(r.MessagesWritten, "message file", "message files") +
              " written to " + FolderText(r) + RepeatedText(r.RepeatedNumbers) +
              KeptText(r.KeptInCodePage) + ArchiveText(r.ArchiveReplacements);
      break;
    case LogOutcome::kSkipped:
      // An empty folder means the log was skipped for want of header lines; otherwise the user
      // declined to write into the folder named.
      line += r.OutputFolder.empty()
                  ? "skipped (no message header lines)"
                  : "skipped (its folder " + Shown(r.OutputFolder) +
                        " exists; answered No)";
      break;
    case LogOutcome::kFailed:
      line += "failed";
      // Says what a failed log left on disk, and stays at "failed" when no message file was
      // written.
      if (r.MessagesWritten > 0)
        line += "; " +
                Counted(r.MessagesWritten, "message file was",
                        "message files were") +
                " written to " + FolderText(r) +
                RepeatedText(r.RepeatedNumbers);
      break;
  }
  // Only a detected code page is named.
  if (!r.Encoding.empty()) line += " (read as " + r.Encoding + ")";
  Print(stdout, line + "\n");
  // Standard output may be buffered, so it is flushed to come out before the note below and the
  // next log's progress line.
  std::fflush(stdout);
  if (r.GrewWhileRead)
    Print(stderr, "plimber-cli: note: " + Shown(r.LogPath) +
                      " grew while it was read; what it held when it was "
                      "opened was converted\n");
}

void TerminalUser::RunFinished(const RunResult& result) {
  // Cleared first so that the errors start on a clean line; this also removes a progress line that
  // LogFinished left under Quiet.
  ClearProgress();
  // Two rings mark the end of a run, except one that stopped at a file that is not a log. The
  // failures are printed in either case, and also under Quiet.
  if (result.Stopped != RunResult::Stop::kAtNotALog) {
    Bell();
    Bell();
  }
  for (const Failure& failure : result.Failures)
    Print(stderr, "plimber-cli: error: " + Shown(FailureText(failure)) + "\n");
}

void TerminalUser::Bell() {
  if (!options_.Bell) return;
  std::fputc('\a', stderr);
  std::fflush(stderr);
}

void TerminalUser::ClearProgress() {
  if (!progress_shown_) return;
  // The carriage return and the erase sequence wipe the line the cursor is on, so this works only
  // while nothing has been printed after the progress text.
  std::fputs("\r\033[K", stderr);
  progress_shown_ = false;
}

}  // namespace plimber
