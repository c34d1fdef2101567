// plimber-cli: converts forum logs into folders of message files from the
// command line, as one run over the logs named.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/arguments.h"
#include "cli/terminal_host.h"
#include "convert/code_page.h"
#include "convert/conversion_run.h"
#include "convert/log_conversion.h"
#include "convert/parallel_run.h"
#include "convert/program.h"
#include "global/settings.h"
#include "platform/file.h"
#include "platform/path.h"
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
      "      --utf-8              with --mime, every message in UTF-8; one\n"
      "                           whose bytes do not all convert stays in\n"
      "                           the log's code page (implies --mime)\n"
      "      --mbox FILE          also write the run's messages into one\n"
      "                           mbox file (mboxrd)\n"
      "      --maildir DIR        also deliver the run's messages into the\n"
      "                           Maildir DIR (made when missing)\n"
      "  -j, --jobs N             convert N logs at once (default: one per\n"
      "                           core, at most 8) when no question comes\n"
      "                           between logs: with --yes, or --full-auto\n"
      "                           after the first; -j 1 one after another\n"
      "      --help               show this help and exit\n"
      "      --version            show the version and exit\n"
      "\n"
      "The .eml files have CR LF line ends; the mbox file and the Maildir's\n"
      "messages have the system's: "
#ifdef _WIN32
      "CR LF"
#else
      "LF"
#endif
      " on this one.\n"
      "\n"
      "Exit status: 0 done, 1 something failed, 2 usage error, 3 cancelled.\n",
      stream);
}

int UsageError(const std::string& message) {
  Print(stderr, "plimber-cli: error: " + Shown(message) + "\n");
  std::fputs("Try 'plimber-cli --help' for more information.\n", stderr);
  return kExitUsage;
}

// The settings file beside the program (or in the user's folder), or the
// one named by --settings, gives the default folder-name length. The
// command-line tool only reads it: a missing file leaves the defaults, and
// nothing is made or written. A file named on the command line must be
// there: a wrong name would otherwise go unnoticed. Returns false, with the
// reason printed, when that file cannot be read. What else was amiss in the
// file goes into *notes.
bool LoadSettings(Settings& settings, const std::string& named_path,
                  SettingsNotes* notes) {
  LocateProgram(settings);
  if (named_path.empty()) {
    FindSettingsPath(settings);
  } else {
    settings.SettingsPath = named_path;
  }
  SetDefaultSettings(settings);
  if (!platform::FileExists(settings.SettingsPath)) {
    if (named_path.empty()) return true;
    Print(stderr, "plimber-cli: error: " + Shown(named_path) +
                      ": the settings file does not exist\n");
    return false;
  }
  std::string error;
  if (!ReadSettingsFile(settings, &error, notes)) {
    Print(stderr, std::string("plimber-cli: ") +
                      (named_path.empty() ? "warning: " : "error: ") +
                      Shown(error) + "\n");
    return named_path.empty();
  }
  if (notes->OnlyStartRead)
    Print(stderr, "plimber-cli: warning: " + Shown(settings.SettingsPath) +
                      ": only its first " +
                      std::to_string(kMostSettingsBytes / 1024) +
                      " KiB were read; the settings are its first five "
                      "lines\n");
  return true;
}

// The problem of a settings file whose line 2 holds no number.
std::string NoDirNameLengthText(const Settings& s, const SettingsNotes& notes) {
  return s.SettingsPath + ": line 2: '" + notes.DirNameLine +
         "' holds no folder-name length after \"[DirName]=\"";
}

int ShowSettings(const Settings& s, const SettingsNotes& notes) {
  if (notes.NoDirNameLength)
    Print(stderr,
          "plimber-cli: warning: " + Shown(NoDirNameLengthText(s, notes)) +
              "; 3 stands in for it, and a run needs -n N\n");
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

// Whether `path` names one of the message files the run may write: a name
// ending in ".eml", in the output folder of one of `logs`.
bool IsAMessageFileOf(const std::string& path,
                      const std::vector<std::string>& logs,
                      int16_t dir_name_length) {
  std::string name(platform::FileNameOf(path));
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (!name.ends_with(".eml")) return false;
  const std::filesystem::path file = PathOf(path);
  const std::filesystem::path folder =
      file.has_parent_path() ? file.parent_path() : ".";
  std::error_code ignored;
  // Made whole first: a relative path none of whose folders is there yet
  // stays relative otherwise.
  auto canonical_of = [&](const std::filesystem::path& p) {
    return std::filesystem::weakly_canonical(
        std::filesystem::absolute(p, ignored), ignored);
  };
  const auto canonical = canonical_of(folder);
  for (const std::string& log : logs) {
    const std::filesystem::path output = PathOf(OutputFolderFor(
        FolderOfLog(log), platform::FileNameOf(log), dir_name_length));
    // A folder that is not made yet is compared by its path.
    if (std::filesystem::equivalent(folder, output, ignored) ||
        canonical_of(output) == canonical)
      return true;
  }
  return false;
}

// What stops the command before any log is read: --help, --version or a
// usage error, in the order the command line gives them, then the checks of
// what it asks for. Returns the exit status, or -1 to go on.
int StopBeforeRun(const Arguments& args, const Settings& settings,
                  const SettingsNotes& notes) {
  switch (args.StopsAt) {
    case Arguments::Stop::kHelp:
      Usage(stdout);
      return kExitOk;
    case Arguments::Stop::kVersion:
      std::printf("plimber-cli %s\n", kVersion);
      return kExitOk;
    case Arguments::Stop::kUsageError:
      return UsageError(args.UsageError);
    case Arguments::Stop::kNone:
      break;
  }
  if (args.Logs.empty()) return UsageError("no log files given");
  if (!args.DirNameLength && notes.NoDirNameLength)
    return UsageError(NoDirNameLengthText(settings, notes) +
                      "; mend the file or give -n N");
  if (!args.DirNameLength && settings.DirNameLength < 0)
    return UsageError(
        settings.SettingsPath + ": line 2: the folder-name length " +
        std::to_string(settings.DirNameLength) + " is not a number from 0 to " +
        std::to_string(kMaxDirNameLength) + "; mend the file or give -n N");
  if (!args.MboxPath.empty() && IsOneOf(args.MboxPath, args.Logs))
    return UsageError("the mbox file '" + Shown(args.MboxPath) +
                      "' is one of the logs");
  int16_t length = settings.DirNameLength;
  if (args.DirNameLength) ReadDirNameLength(*args.DirNameLength, &length);
  if (!args.MboxPath.empty() &&
      IsAMessageFileOf(args.MboxPath, args.Logs, length))
    return UsageError("the mbox file '" + Shown(args.MboxPath) +
                      "' would be one of the run's message files");
  if (!args.AnswerYes && !platform::IsTerminal(platform::Stream::kInput))
    return UsageError(
        "standard input is not a terminal, so the questions cannot be "
        "answered; use --yes to answer every question OK");
  return -1;
}

// The options of the run, as the command line and the settings give them.
void TakeRunOptions(const Arguments& args, Program* program,
                    TerminalOptions* terminal) {
  terminal->DirNameLengthText = args.DirNameLength.value_or(
      std::to_string(program->Config.DirNameLength));
  terminal->AnswerYes = args.AnswerYes;
  terminal->Quiet = args.Quiet;
  terminal->Bell = args.Bell;
  terminal->Progress = !args.Quiet &&
                       platform::IsTerminal(platform::Stream::kError) &&
                       platform::EnvironmentValue("TERM") != "dumb";
  program->Run.FullAuto = args.FullAuto;
  ConversionOptions& options = program->Options;
  options.DetectCodePage = args.Encoding == kAutoEncoding;
  if (!options.DetectCodePage)
    options.LogCodePage = CodePageNamed(args.Encoding);
  options.Mime = args.Mime || args.Utf8;
  options.Utf8 = args.Utf8;
  options.MboxPath = args.MboxPath;
  options.Jobs = args.Jobs.value_or(DefaultJobs());
  options.MaildirPath = args.MaildirPath;
}

// The run's summary line and exit status.
int Report(const RunState& run, const Arguments& args) {
  size_t converted = 0, skipped = 0, failed = 0, messages = 0, repeated = 0,
         kept = 0;
  for (const LogReport& report : run.Reports) {
    messages += report.MessagesWritten;
    repeated += report.RepeatedNumbers;
    kept += report.KeptInCodePage;
    if (report.Outcome == LogOutcome::kConverted) ++converted;
    if (report.Outcome == LogOutcome::kSkipped) ++skipped;
    if (report.Outcome == LogOutcome::kFailed) ++failed;
  }
  const bool cancelled =
      run.ScanState == LogScan::kAborted || run.FileIndex <= run.LastFileIndex;
  if (!args.Quiet) {
    std::printf(
        "plimber-cli: %zu converted, %zu skipped, %zu failed; %s "
        "written%s%s%s\n",
        converted, skipped, failed,
        Counted(messages, "message file", "message files").c_str(),
        RepeatedText(repeated).c_str(), KeptText(kept).c_str(),
        cancelled ? "; run cancelled" : "");
  }
  bool mbox_written = !args.MboxPath.empty();
  bool maildir_written = !args.MaildirPath.empty();
  for (const Failure& failure : run.Failures) {
    if (failure.What == Activity::kWritingMbox) mbox_written = false;
    if (failure.What == Activity::kWritingMaildir) maildir_written = false;
  }
  if (mbox_written && !args.Quiet)
    Print(stdout, "plimber-cli: " + Counted(messages, "message", "messages") +
                      " written to " + Shown(args.MboxPath) + "\n");
  if (maildir_written && !args.Quiet)
    Print(stdout, "plimber-cli: " + Counted(messages, "message", "messages") +
                      " delivered into the Maildir " + Shown(args.MaildirPath) +
                      "\n");
  if (!run.Failures.empty()) return kExitFailed;
  return cancelled ? kExitCancelled : kExitOk;
}

int Main(int argc, char** argv) {
  platform::PrepareConsole();
  platform::KeepRunningPastFileSizeLimit();
  const Arguments args =
      ParseArguments(platform::CommandLineArguments(argc, argv));
  if (args.SettingsWithoutFile)
    std::fputs(
        "plimber-cli: note: '--settings' without a file shows the "
        "settings; that spelling is now '--show-settings', and "
        "'--settings FILE' reads FILE\n",
        stderr);
  Program program(nullptr);
  SettingsNotes notes;
  if (!LoadSettings(program.Config, args.SettingsPath, &notes))
    return kExitUsage;
  if (args.ShowSettings) return ShowSettings(program.Config, notes);
  if (const int status = StopBeforeRun(args, program.Config, notes);
      status >= 0)
    return status;

  TerminalOptions terminal;
  TakeRunOptions(args, &program, &terminal);
  TerminalHost host(args.Logs, terminal, stdin);
  program.Host = &host;
  RunConversion(program);
  host.EndRun();
  return Report(program.Run, args);
}

}  // namespace
}  // namespace plimber

int main(int argc, char** argv) { return plimber::Main(argc, argv); }
