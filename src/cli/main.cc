// plimber-cli: converts forum logs into folders of message files from the
// command line, as one run over the logs named.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/terminal_host.h"
#include "convert/code_page.h"
#include "convert/conversion_run.h"
#include "global/number.h"
#include "global/program.h"
#include "global/settings.h"
#include "platform/file.h"
#include "platform/terminal.h"
#include "plimber_config.h"

namespace plimber {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCancelled = 3;

void Usage(std::FILE* stream) {
  std::fputs(
      "usage: plimber-cli [options] LOG...\n"
      "\n"
      "Converts each forum log into a folder of .eml message files, one per\n"
      "message, made next to the log and named after the first N characters\n"
      "of the log's file name.\n"
      "\n"
      "options:\n"
      "  -n, --dir-name-length N  characters of the log's name that name its\n"
      "                           folder (default: from the settings file, "
      "else 3)\n"
      "      --full-auto          ask only before the first log\n"
      "  -y, --yes                answer every question OK or Yes unasked\n"
      "  -q, --quiet              print errors only\n"
      "      --settings FILE      read the settings from FILE instead of "
      "qdv.ini\n"
      "      --show-settings      show the settings file and its values and "
      "exit\n"
      "      --bell               sound the terminal bell after each log\n"
      "      --encoding NAME      the logs' code page: shift_jis (default),\n"
      "                           euc-jp, utf-8, or auto to tell from each\n"
      "                           log's bytes\n"
      "      --mime               message files for today's mail readers:\n"
      "                           MIME headers, encoded names and subjects,\n"
      "                           Message-Ids unique across logs\n"
      "      --mbox FILE          also write the run's messages into one\n"
      "                           mbox file (mboxrd)\n"
      "      --help               show this help and exit\n"
      "      --version            show the version and exit\n"
      "\n"
      "Exit status: 0 done, 1 something failed, 2 usage error, 3 cancelled.\n",
      stream);
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "plimber-cli: error: %s\n", message.c_str());
  std::fputs("Try 'plimber-cli --help' for more information.\n", stderr);
  return kExitUsage;
}

// The settings file beside the program (or in the user's folder), or the
// one named by --settings, gives the default folder-name length. The
// command-line tool only reads it: a missing file leaves the defaults, and
// nothing is made or written. A file named on the command line must be
// there: a wrong name would otherwise go unnoticed. Returns false, with the
// reason printed, when that file cannot be read.
bool LoadSettings(Program& program, const std::string& named_path) {
  LocateProgram(program);
  if (named_path.empty()) {
    FindSettingsPath(program);
  } else {
    program.Settings.SettingsPath = named_path;
  }
  SetDefaultSettings(program);
  if (!platform::FileExists(program.Settings.SettingsPath)) {
    if (named_path.empty()) return true;
    Print(stderr, "plimber-cli: error: " + Shown(named_path) +
                      ": the settings file does not exist\n");
    return false;
  }
  std::string error, warning;
  if (!ReadSettingsFile(program, &error, &warning)) {
    Print(stderr, std::string("plimber-cli: ") +
                      (named_path.empty() ? "warning: " : "error: ") +
                      Shown(error) + "\n");
    return named_path.empty();
  }
  if (!warning.empty())
    Print(stderr, "plimber-cli: warning: " + Shown(warning) + "\n");
  return true;
}

// The settings file to read: the value of the last --settings FILE before
// "--", or empty for the usual place. Sets *show when --show-settings is
// given, or --settings without a file (its meaning before --settings took a
// file, kept working for now with a note).
std::string SettingsPathArgument(const std::vector<std::string>& args,
                                 bool* show) {
  std::string path;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") break;
    if (arg == "--show-settings") {
      *show = true;
    } else if (arg.rfind("--settings=", 0) == 0) {
      path = arg.substr(sizeof("--settings=") - 1);
    } else if (arg == "--settings") {
      if (i + 1 < args.size() && args[i + 1] != "--") {
        path = args[++i];
      } else {
        std::fputs(
            "plimber-cli: note: '--settings' without a file shows the "
            "settings; that spelling is now '--show-settings', and "
            "'--settings FILE' reads FILE\n",
            stderr);
        *show = true;
      }
    }
  }
  return path;
}

int ShowSettings(Program& program) {
  const Settings& s = program.Settings;
  Print(stdout,
        "settings file: " + Shown(s.SettingsPath) +
            (platform::FileExists(s.SettingsPath) ? "" : " (not made yet)") +
            "\n[DefaultDir]=" + Shown(s.DefaultDir) +
            "\n[DirName]=" + std::to_string(s.DirNameLength) +
            "\n[Editor]=" + Shown(s.EditorCommand) + "\n");
  return kExitOk;
}

std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Whether `path` names the same existing file as one of `logs`.
bool IsOneOf(const std::string& path, const std::vector<std::string>& logs) {
  for (const std::string& log : logs) {
    std::error_code ignored;
    if (std::filesystem::equivalent(PathOf(path), PathOf(log), ignored))
      return true;
  }
  return false;
}

// The value of an option given as "--name VALUE" or "--name=VALUE"; false
// when `arg` is not that option.
bool OptionValue(const std::vector<std::string>& args, size_t* i,
                 const std::string& name, std::string* value, bool* missing) {
  const std::string& arg = args[*i];
  if (arg == name) {
    *missing = *i + 1 == args.size();
    if (!*missing) *value = args[++*i];
    return true;
  }
  if (arg.rfind(name + "=", 0) != 0) return false;
  *value = arg.substr(name.size() + 1);
  *missing = false;
  return true;
}

int Main(int argc, char** argv) {
  platform::PrepareConsole();
  platform::KeepRunningPastFileSizeLimit();
  Program program(nullptr);
  const std::vector<std::string> args =
      platform::CommandLineArguments(argc, argv);
  bool show_settings = false;
  const std::string settings_path = SettingsPathArgument(args, &show_settings);
  if (!LoadSettings(program, settings_path)) return kExitUsage;
  if (show_settings) return ShowSettings(program);
  TerminalOptions options;
  options.DirNameLengthText = std::to_string(program.Settings.DirNameLength);
  bool full_auto = false;
  std::string encoding = "shift_jis";
  bool mime = false;
  std::string mbox;
  std::vector<std::string> logs;
  bool only_logs = false;
  bool length_given = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    bool missing = false;
    if (only_logs || arg.empty() || arg[0] != '-' || arg == "-") {
      logs.push_back(arg);
    } else if (arg == "--") {
      only_logs = true;
    } else if (arg == "--help") {
      Usage(stdout);
      return kExitOk;
    } else if (arg == "--version") {
      std::printf("plimber-cli %s\n", kVersion);
      return kExitOk;
    } else if (arg == "-n" || arg == "--dir-name-length" ||
               arg.rfind("--dir-name-length=", 0) == 0 ||
               (arg.rfind("-n", 0) == 0 && arg.size() > 2)) {
      std::string value;
      if (arg == "-n" || arg == "--dir-name-length") {
        if (i + 1 == args.size()) return UsageError(arg + " needs a number");
        value = args[++i];
      } else {
        value = arg.substr(arg[1] == 'n' ? 2 : arg.find('=') + 1);
      }
      int64_t n = 0;
      if (!ReadWholeNumber(value, &n) || n < 0 || n > 32767)
        return UsageError("the folder-name length '" + value +
                          "' is not a number from 0 to 32767");
      options.DirNameLengthText = value;
      length_given = true;
    } else if (arg == "--show-settings" || arg == "--settings" ||
               arg.rfind("--settings=", 0) == 0) {
      // Taken before the settings were read.
      if (arg == "--settings" && i + 1 < args.size() && args[i + 1] != "--")
        ++i;
    } else if (arg == "--full-auto") {
      full_auto = true;
    } else if (arg == "-y" || arg == "--yes") {
      options.AnswerYes = true;
    } else if (arg == "-q" || arg == "--quiet") {
      options.Quiet = true;
    } else if (arg == "--bell") {
      options.Bell = true;
    } else if (OptionValue(args, &i, "--encoding", &value, &missing)) {
      if (missing) return UsageError("--encoding needs a code page name");
      if (value != "auto" && CodePageNamed(value) == nullptr)
        return UsageError("unknown encoding '" + value +
                          "' (use shift_jis, euc-jp, utf-8 or auto)");
      encoding = value;
    } else if (arg == "--mime") {
      mime = true;
    } else if (OptionValue(args, &i, "--mbox", &value, &missing)) {
      if (missing || value.empty())
        return UsageError("--mbox needs a file name");
      mbox = value;
    } else {
      return UsageError("unknown option '" + arg + "'");
    }
  }
  if (logs.empty()) return UsageError("no log files given");
  if (!length_given && program.Settings.DirNameLength < 0)
    return UsageError(program.Settings.SettingsPath +
                      ": line 2: the folder-name length " +
                      options.DirNameLengthText +
                      " is not a number from 0 to 32767; mend the file or "
                      "give -n N");
  if (!mbox.empty() && IsOneOf(mbox, logs))
    return UsageError("the mbox file '" + mbox + "' is one of the logs");
  if (!options.AnswerYes && !platform::IsTerminal(platform::Stream::kInput))
    return UsageError(
        "standard input is not a terminal, so the questions cannot be "
        "answered; use --yes to answer every question OK");
  const std::string term = platform::EnvironmentValue("TERM");
  options.Progress = !options.Quiet &&
                     platform::IsTerminal(platform::Stream::kError) &&
                     term != "dumb";

  TerminalHost host(&program, std::move(logs), options, stdin);
  program.Host = &host;
  program.Run.FullAuto = full_auto ? 1 : 0;
  program.Options.DetectCodePage = encoding == "auto";
  if (!program.Options.DetectCodePage)
    program.Options.LogCodePage = CodePageNamed(encoding);
  program.Options.Mime = mime;
  program.Options.MboxPath = mbox;
  RunConversion(program);
  host.PrintFinishedLogs(true);

  const RunState& run = program.Run;
  size_t converted = 0, skipped = 0, failed = 0, messages = 0, repeated = 0;
  for (const LogReport& report : run.Reports) {
    messages += report.MessagesWritten;
    repeated += report.RepeatedNumbers;
    if (report.Outcome == LogOutcome::kConverted) ++converted;
    if (report.Outcome == LogOutcome::kSkipped) ++skipped;
    if (report.Outcome == LogOutcome::kFailed) ++failed;
  }
  const bool cancelled =
      run.ScanState == kScanAborted || run.FileIndex <= run.LastFileIndex;
  if (!options.Quiet) {
    std::printf(
        "plimber-cli: %zu converted, %zu skipped, %zu failed; "
        "%zu message files written%s%s\n",
        converted, skipped, failed, messages, RepeatedText(repeated).c_str(),
        cancelled ? "; run cancelled" : "");
  }
  bool mbox_written = !mbox.empty();
  for (const Failure& failure : run.Failures)
    if (failure.What == Activity::kWritingMbox) mbox_written = false;
  if (mbox_written && !options.Quiet)
    Print(stdout, "plimber-cli: " + std::to_string(messages) +
                      " messages written to " + mbox + "\n");
  if (!run.Failures.empty()) return kExitFailed;
  return cancelled ? kExitCancelled : kExitOk;
}

}  // namespace
}  // namespace plimber

int main(int argc, char** argv) { return plimber::Main(argc, argv); }
