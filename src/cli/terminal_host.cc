/*
 * Carries a conversion's HostWindow calls to a terminal: questions, progress, notes and errors go
 * to standard error, and unless Quiet is set each log's result line goes to standard output. Names
 * taken from files pass through Shown, which escapes control bytes, and then Print, which converts
 * the text to the terminal's encoding. LogStarting leaves its progress line without a line end and
 * sets progress_shown_, so code that prints later must call ClearProgress first or its text lands
 * on that line.
 */
#include "cli/terminal_host.h"

#include <algorithm>
#include <cstring>

#include "convert/failures.h"
#include "global/utf8.h"
#include "platform/path.h"
#include "platform/terminal.h"

namespace plimber {
namespace {

// The question's text with its CR LF breaks made terminal line ends, and
// each line Shown: the names in it are the files'.
std::string TerminalLines(std::string_view text) {
  // The text "a\r\nb" becomes "a\n" and "b\n": the last line gets an end even if it had none, so a
  // prompt printed next starts on its own line.
  std::string lines;
  while (!text.empty()) {
    // Without a further '\n', find gives npos, and the minimum makes the rest of the text the last
    // line.
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // The CR has to go before Shown sees it, which would write it out as \x0D.
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.append(Shown(line)).push_back('\n');
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

// Changes A to Z only, whatever the locale; other bytes pass as they are.
std::string Lowered(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Where the files of a log went: its folder, and what a link leads to.
std::string FolderText(const LogReport& r) {
  if (r.LinkedFolder.empty()) return Shown(r.OutputFolder);
  return Shown(r.OutputFolder) + " (a symbolic link to " +
         Shown(r.LinkedFolder) + ")";
}

}  // namespace

void Print(std::FILE* stream, std::string_view utf8) {
  const std::string text = platform::ToTerminalEncoding(utf8);
  std::fwrite(text.data(), 1, text.size(), stream);
}

// The result is for display only. A backslash passes unchanged, so an escaped byte cannot be told
// from the same characters typed in a name.
std::string Shown(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t pos = 0; pos < utf8.size();) {
    const size_t n = Utf8CharSize(utf8, pos);
    const auto lead = static_cast<unsigned char>(utf8[pos]);
    const auto second = n > 1 ? static_cast<unsigned char>(utf8[pos + 1]) : 0;
    // One byte from 0x80 is no UTF-8 at all; C2 80 to C2 9F are the C1
    // control characters.
    const bool control = n == 1 ? (lead < 0x20 || lead >= 0x7F)
                                : (lead == 0xC2 && second < 0xA0);
    // ESC comes out as \x1B and the pair C2 85 as \xC2\x85, while C3 A9 passes whole. A line break
    // counts as a control too, so text of several lines must be split before it comes here.
    if (!control) {
      out.append(utf8.substr(pos, n));
    } else {
      for (size_t i = pos; i < pos + n; ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // The high four bits pick the first digit and the low four the second: 0x9B gives 9, then
        // B.
        out.append("\\x").push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 15]);
      }
    }
    pos += n;
  }
  return out;
}

std::string FolderOfLog(const std::string& path) {
  // "logs/a.txt" gives "logs", "/a.txt" gives "/" and "a.txt" gives ".". The root needs its own
  // case because cutting at 0 would leave an empty name.
  const size_t cut = platform::LastSeparator(path);
  if (cut == std::string::npos) return ".";
  if (cut == 0) return path.substr(0, 1);  // the root
  return path.substr(0, cut);
}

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

TerminalHost::TerminalHost(std::vector<std::string> logs,
                           TerminalOptions options, std::FILE* input)
    : logs_(std::move(logs)), options_(std::move(options)), input_(input) {}

int TerminalHost::FileCount() { return static_cast<int>(logs_.size()); }

bool TerminalHost::IsFileSelected(int) { return true; }

// `position` must be from 0 to FileCount() - 1; it is not checked here or in ShownFolder.
std::string TerminalHost::FileNameAt(int position) {
  return std::string(
      platform::FileNameOf(logs_[static_cast<size_t>(position)]));
}

std::string TerminalHost::ShownFolder(int position) {
  return FolderOfLog(logs_[static_cast<size_t>(position)]);
}

std::string TerminalHost::FolderNameLengthText() {
  return options_.DirNameLengthText;
}

Answer TerminalHost::AskUser(const Question& question) {
  const bool yes_no = question.Buttons == ButtonSet::kYesNo;
  // Neither case reads input_. A question with only an OK button is still printed, since it
  // carries a message; with AnswerYes the others are answered silently.
  if (options_.AnswerYes || question.Buttons == ButtonSet::kOk) {
    if (question.Buttons == ButtonSet::kOk) {
      ClearProgress();
      Print(stderr, "plimber-cli:" + Shown(question.Title) + "\n" +
                        TerminalLines(question.Text));
    }
    return UnaskedAnswer(question.Buttons);
  }
  ClearProgress();
  Print(stderr,
        "\n[" + Shown(question.Title) + "]\n" + TerminalLines(question.Text));
  for (;;) {
    Print(stderr, yes_no ? "[y]es / [n]o? " : "[o]k / [c]ancel? ");
    // The prompt has no line end, so it is flushed before the wait for input.
    std::fflush(stderr);
    char line[256];
    // End of input or a read error has to leave the loop, as asking again would never get an
    // answer. The line end closes the prompt's line.
    if (std::fgets(line, sizeof line, input_) == nullptr) {
      Print(stderr, "\n");
      return EscapeAnswer(question.Buttons);
    }
    std::string answer = Lowered(line);
    // Takes off the line end and trailing spaces, so "Yes \r\n" is matched as "yes". Leading
    // spaces stay, and an answer that matches nothing, an empty one included, brings the prompt
    // again.
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r' ||
                               answer.back() == ' '))
      answer.pop_back();
    if (yes_no) {
      if (answer == "y" || answer == "yes") return Answer::kYes;
      if (answer == "n" || answer == "no") return Answer::kNo;
    } else {
      // The words for yes and no are taken here too, but come back as kOk and kCancel, the answers
      // that belong to these buttons.
      if (answer == "o" || answer == "ok" || answer == "y" || answer == "yes")
        return Answer::kOk;
      if (answer == "c" || answer == "cancel" || answer == "n" ||
          answer == "no")
        return Answer::kCancel;
    }
  }
}

// The status texts are the window's; the terminal shows the progress line
// of LogStarting instead.
void TerminalHost::SetStatusText(int, std::string_view) {}

void TerminalHost::SetStatusBold(bool) {}

void TerminalHost::Beep() {
  if (!options_.Bell) return;
  std::fputc('\a', stderr);
  std::fflush(stderr);
}

void TerminalHost::LogStarting(const LogReport& report) {
  // Counted even when no progress is shown. The first log makes it 1, so the second of five reads
  // [2/5].
  ++logs_started_;
  if (!options_.Progress) return;
  ClearProgress();
  Print(stderr, "plimber-cli: working! [" + std::to_string(logs_started_) +
                    "/" + std::to_string(logs_.size()) + "] " +
                    Shown(report.Name));
  std::fflush(stderr);
  progress_shown_ = true;
}

void TerminalHost::LogFinished(const LogReport& r) {
  // Quiet drops the note about a grown log as well as the result line, and leaves a progress line
  // standing until a later call clears it.
  if (options_.Quiet) return;
  ClearProgress();
  std::string line = Shown(r.LogPath) + ": ";
  switch (r.Outcome) {
    case LogOutcome::kConverted:
      line += Counted(r.MessagesWritten, "message file", "message files") +
              " written to " + FolderText(r) + RepeatedText(r.RepeatedNumbers) +
              KeptText(r.KeptInCodePage);
      break;
    case LogOutcome::kSkipped:
      // The folder tells the two kinds of skip apart: it is empty when the log held no header
      // lines.
      line += r.OutputFolder.empty()
                  ? "skipped (no message header lines)"
                  : "skipped (its folder " + Shown(r.OutputFolder) +
                        " exists; answered No)";
      break;
    case LogOutcome::kFailed:
      line += "failed";
      // A log can fail after some of its messages were written, and then the line says how many
      // and where.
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
  // Flushed at once so that the result keeps its place among the lines on standard error when both
  // go to one terminal.
  std::fflush(stdout);
  if (r.GrewWhileRead)
    Print(stderr, "plimber-cli: note: " + Shown(r.LogPath) +
                      " grew while it was read; what it held when it was "
                      "opened was converted\n");
}

// Not held back by Quiet. Shown escapes line breaks, so each failure stays on one line.
void TerminalHost::ReportFailures(const std::vector<Failure>& failures) {
  ClearProgress();
  for (const Failure& failure : failures)
    Print(stderr, "plimber-cli: error: " + Shown(FailureText(failure)) + "\n");
}

void TerminalHost::EndRun() { ClearProgress(); }

void TerminalHost::ClearProgress() {
  if (!progress_shown_) return;
  // Goes back to the first column and erases to the end of the line. It is written directly
  // because Shown would turn these control characters into visible text.
  std::fputs("\r\033[K", stderr);
  progress_shown_ = false;
}

}  // namespace plimber
