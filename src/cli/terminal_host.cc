#include "cli/terminal_host.h"

#include <cstring>

#include "convert/code_page.h"
#include "convert/conversion_run.h"
#include "platform/terminal.h"

namespace plimber {
namespace {

size_t LastSeparator(const std::string& path) {
#ifdef _WIN32
  return path.find_last_of("\\/");
#else
  return path.rfind('/');
#endif
}

// The question's text with its CR LF breaks made terminal line ends.
std::string TerminalLines(std::string_view text) {
  std::string lines;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines.push_back(text[i]);
  }
  if (!lines.empty() && lines.back() != '\n') lines.push_back('\n');
  return lines;
}

std::string Lowered(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Where the files of a log went: its folder, and what a link leads to.
std::string FolderText(const LogReport& r) {
  if (r.LinkedFolder.empty()) return r.OutputFolder;
  return r.OutputFolder + " (a symbolic link to " + r.LinkedFolder + ")";
}

}  // namespace

void Print(std::FILE* stream, std::string_view utf8) {
  const std::string text = platform::ToTerminalEncoding(utf8);
  std::fwrite(text.data(), 1, text.size(), stream);
}

std::string Shown(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t pos = 0; pos < utf8.size();) {
    const size_t n = Utf8().CharSize(utf8, pos);
    const auto lead = static_cast<unsigned char>(utf8[pos]);
    const auto second = n > 1 ? static_cast<unsigned char>(utf8[pos + 1]) : 0;
    // One byte from 0x80 is no UTF-8 at all; C2 80 to C2 9F are the C1
    // control characters.
    const bool control = n == 1 ? (lead < 0x20 || lead >= 0x7F)
                                : (lead == 0xC2 && second < 0xA0);
    if (!control) {
      out.append(utf8.substr(pos, n));
    } else {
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

std::string RepeatedText(size_t repeated) {
  if (repeated == 0) return {};
  return ", " + std::to_string(repeated) + " repeated message number" +
         (repeated == 1 ? "" : "s");
}

TerminalHost::TerminalHost(Program* program, std::vector<std::string> logs,
                           TerminalOptions options, std::FILE* input)
    : program_(program),
      logs_(std::move(logs)),
      options_(std::move(options)),
      input_(input) {}

int TerminalHost::FileCount() { return static_cast<int>(logs_.size()); }

bool TerminalHost::IsFileSelected(int) { return true; }

std::string TerminalHost::FileNameAt(int position) {
  const std::string& path = logs_[static_cast<size_t>(position)];
  const size_t cut = LastSeparator(path);
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string TerminalHost::ShownFolder() {
  const std::string& path = logs_[static_cast<size_t>(program_->Run.FileIndex)];
  const size_t cut = LastSeparator(path);
  if (cut == std::string::npos) return ".";
  if (cut == 0) return path.substr(0, 1);  // the root
  return path.substr(0, cut);
}

std::string TerminalHost::FolderNameLengthText() {
  return options_.DirNameLengthText;
}

int16_t TerminalHost::AskUser(std::string_view text, int16_t buttons,
                              std::string_view title) {
  const int16_t set = buttons % kIconExclamation;
  const bool yes_no = set == kButtonsYesNo;
  if (options_.AnswerYes || set == kButtonsOk) {
    if (set == kButtonsOk) {
      ClearProgress();
      Print(stderr,
            "plimber-cli:" + std::string(title) + "\n" + TerminalLines(text));
    }
    return yes_no ? kAnswerYes : kAnswerOk;
  }
  ClearProgress();
  Print(stderr, "\n[" + std::string(title) + "]\n" + TerminalLines(text));
  for (;;) {
    Print(stderr, yes_no ? "[y]es / [n]o? " : "[o]k / [c]ancel? ");
    std::fflush(stderr);
    char line[256];
    if (std::fgets(line, sizeof line, input_) == nullptr) {
      Print(stderr, "\n");
      return yes_no ? kAnswerNo : kAnswerCancel;
    }
    std::string answer = Lowered(line);
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r' ||
                               answer.back() == ' '))
      answer.pop_back();
    if (yes_no) {
      if (answer == "y" || answer == "yes") return kAnswerYes;
      if (answer == "n" || answer == "no") return kAnswerNo;
    } else {
      if (answer == "o" || answer == "ok" || answer == "y" || answer == "yes")
        return kAnswerOk;
      if (answer == "c" || answer == "cancel" || answer == "n" ||
          answer == "no")
        return kAnswerCancel;
    }
  }
}

void TerminalHost::SetStatusText(int panel, std::string_view text) {
  if (panel == 1 && text == "working!") PrintFinishedLogs(false);
  if (panel == 2 && options_.Progress) {
    ClearProgress();
    const size_t done = program_->Run.Reports.size();
    Print(stderr, "plimber-cli: working! [" + std::to_string(done) + "/" +
                      std::to_string(logs_.size()) + "] " + std::string(text));
    std::fflush(stderr);
    progress_shown_ = true;
  }
}

void TerminalHost::SetStatusBold(bool) {}

void TerminalHost::Beep() {
  if (!options_.Bell) return;
  std::fputc('\a', stderr);
  std::fflush(stderr);
}

void TerminalHost::ReportFailures(const std::vector<Failure>& failures) {
  PrintFinishedLogs(true);
  for (const Failure& failure : failures)
    Print(stderr, "plimber-cli: error: " + FailureText(failure) + "\n");
}

void TerminalHost::PrintFinishedLogs(bool final) {
  const std::vector<LogReport>& reports = program_->Run.Reports;
  // While a run goes on, its last report belongs to the log in hand.
  const size_t finished =
      final ? reports.size() : (reports.empty() ? 0 : reports.size() - 1);
  for (; reports_printed_ < finished; ++reports_printed_) {
    if (options_.Quiet) continue;
    ClearProgress();
    const LogReport& r = reports[reports_printed_];
    std::string line = r.LogPath + ": ";
    switch (r.Outcome) {
      case LogOutcome::kConverted:
        line += std::to_string(r.MessagesWritten) +
                " message files written to " + FolderText(r) +
                RepeatedText(r.RepeatedNumbers);
        break;
      case LogOutcome::kSkipped:
        line += r.OutputFolder.empty()
                    ? "skipped (no message header lines)"
                    : "skipped (its folder " + r.OutputFolder +
                          " exists; answered No)";
        break;
      case LogOutcome::kFailed:
        line += "failed";
        if (r.MessagesWritten > 0)
          line += "; " + std::to_string(r.MessagesWritten) +
                  " message files were written to " + FolderText(r) +
                  RepeatedText(r.RepeatedNumbers);
        break;
    }
    // Only a detected code page is named.
    if (!r.Encoding.empty()) line += " (read as " + r.Encoding + ")";
    Print(stdout, line + "\n");
  }
  std::fflush(stdout);
  if (final) ClearProgress();
}

void TerminalHost::ClearProgress() {
  if (!progress_shown_) return;
  std::fputs("\r\033[K", stderr);
  progress_shown_ = false;
}

}  // namespace plimber
