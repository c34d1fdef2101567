// plimber-cli: converts forum logs into folders of message files from the
// command line, as one run over the logs named.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/arguments.h"
#include "cli/failure_words.h"
#include "cli/terminal_user.h"
#include "convert/code_page.h"
#include "convert/conversion_run.h"
#include "convert/file_log_source.h"
#include "convert/log_conversion.h"
#include "convert/run_options.h"
#include "convert/scheduler.h"
#include "global/settings.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/terminal.h"
#include "plimber_config.h"

namespace plimber {
namespace {

// These values are promised in the help text, so scripts may depend on them. None is negative,
// which leaves -1 free for StopBeforeRun to mean "go on".
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCancelled = 3;

// The text is one string literal joined from its pieces, with the platform's line end chosen
// inside it by the preprocessor. It goes out through fputs, so a '%' added to it would need no
// doubling.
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
      "      --html DIR           also write the run's messages as a web\n"
      "                           site into DIR: thread, date and author\n"
      "                           indexes, a page per message and search,\n"
      "                           readable offline in any browser; DIR is\n"
      "                           replaced whole once the new one is done\n"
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

// Returns the exit status so that a caller can print and leave in one statement. The message goes
// through Shown whole because it can quote arguments and lines of the settings file.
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
  // The defaults go in before the file is looked for, so the return for a missing file leaves
  // usable values behind.
  SetDefaultSettings(settings);
  if (!platform::FileExists(settings.SettingsPath)) {
    if (named_path.empty()) return true;
    Print(stderr, "plimber-cli: error: " + Shown(named_path) +
                      ": the settings file does not exist\n");
    return false;
  }
  platform::FileError error;
  // A failed read is fatal just for a file named with --settings. For the usual file it is a
  // warning and the command goes on, so the word printed and the value returned both hang on
  // named_path.
  if (!ReadSettingsFile(settings, &error, notes)) {
    Print(stderr,
          std::string("plimber-cli: ") +
              (named_path.empty() ? "warning: " : "error: ") +
              Shown(settings.SettingsPath + ": " + FileErrorText(error)) +
              "\n");
    return named_path.empty();
  }
  if (notes->OnlyStartRead)
    Print(stderr, "plimber-cli: warning: " +
                      Shown(settings.SettingsPath + ": only its first " +
                            std::to_string(kMostSettingsBytes / 1024) +
                            " KiB were read; the settings are its first six "
                            "lines") +
                      "\n");
  return true;
}

// The problem of a settings file whose line 2 holds no number.
std::string NoDirNameLengthText(const Settings& s, const SettingsNotes& notes) {
  return s.SettingsPath + ": line 2: '" + notes.DirNameLine +
         "' holds no folder-name length after \"[DirName]=\"";
}

// The warning goes to stderr and the values to stdout, so redirected output holds the settings
// alone. A missing length does not change the exit status, as showing the file is all that was
// asked.
int ShowSettings(const Settings& s, const SettingsNotes& notes) {
  if (notes.NoDirNameLength)
    Print(stderr,
          "plimber-cli: warning: " + Shown(NoDirNameLengthText(s, notes)) +
              "; 3 stands in for it, and a run needs -n N\n");
  // "(not made yet)" can appear for the usual file, which may be missing; LoadSettings has already
  // refused a named file that is not there.
  Print(stdout,
        "settings file: " + Shown(s.SettingsPath) +
            (platform::FileExists(s.SettingsPath) ? "" : " (not made yet)") +
            "\n[DefaultDir]=" + Shown(s.DefaultDir) +
            "\n[DirName]=" + std::to_string(s.DirNameLength) +
            "\n[Editor]=" + Shown(s.EditorCommand) + "\n");
  return kExitOk;
}

// Going through u8string makes the path read the bytes as UTF-8 on each platform. A plain
// std::string would be taken in the system's narrow encoding, which on Windows need not be UTF-8.
std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Whether `path` names the same existing file as one of `logs`.
bool IsOneOf(const std::string& path, const std::vector<std::string>& logs) {
  for (const std::string& log : logs) {
    std::error_code ignored;
    // Compares the files themselves, so "./a.log" and "a.log" match, as do links to one file. With
    // an error code given, a file that does not exist yields false instead of an exception, so an
    // mbox file still to be made passes.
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
  // Lowers ASCII letters alone, so "00012.EML" is caught as well, which matters where the file
  // system ignores case. The bytes of other UTF-8 characters stay as they are.
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (!name.ends_with(".eml")) return false;
  const std::filesystem::path file = PathOf(path);
  // A bare file name has no parent path, so "." stands for the current folder; an empty path would
  // name no folder to compare.
  const std::filesystem::path folder =
      file.has_parent_path() ? file.parent_path() : ".";
  std::error_code ignored;
  // Made whole first: a relative path none of whose folders is there yet
  // stays relative otherwise.
  auto canonical_of = [&](const std::filesystem::path& p) {
    return std::filesystem::weakly_canonical(
        std::filesystem::absolute(p, ignored), ignored);
  };
  // Worked out once, since the folder of `path` is the same for each log it is compared with.
  const auto canonical = canonical_of(folder);
  for (const std::string& log : logs) {
    const std::shared_ptr<const LogSource> source = FileLogAt(log);
    // The folder depends on the log's place and name and on the length: with length 3, "forum.log"
    // gives "for" beside it, so "for/00012.eml" is refused as an mbox file.
    const std::filesystem::path output = PathOf(OutputFolderFor(
        source->OutputParent(), source->Name(), dir_name_length));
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
  // The switch comes ahead of the checks below it, so --help and --version work without any log on
  // the command line.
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
  if (!args.DirNameLength && notes.NoDirNameLength)
    return UsageError(NoDirNameLengthText(settings, notes) +
                      "; mend the file or give -n N");
  // A length given with -n replaces the one in the file, so a negative number there stops the run
  // just when -n is absent.
  if (!args.DirNameLength && settings.DirNameLength < 0)
    return UsageError(
        settings.SettingsPath + ": line 2: the folder-name length " +
        std::to_string(settings.DirNameLength) + " is not a number from 0 to " +
        std::to_string(kMaxDirNameLength) + "; mend the file or give -n N");
  // Empty when no --mbox was given, which skips both checks on it. They keep the mbox file from
  // taking the place of a log being converted or of a message file the run makes.
  const std::string mbox = OutputPath(args, OutputKind::kMbox);
  if (!mbox.empty() && IsOneOf(mbox, args.Logs))
    return UsageError("the mbox file '" + mbox + "' is one of the logs");
  if (!mbox.empty() &&
      IsAMessageFileOf(mbox, args.Logs,
                       args.DirNameLength.value_or(settings.DirNameLength)))
    return UsageError("the mbox file '" + mbox +
                      "' would be one of the run's message files");
  // --full-auto does not lift this demand, because it still asks before the first log; --yes does.
  if (!args.AnswerYes && !platform::IsTerminal(platform::Stream::kInput))
    return UsageError(
        "standard input is not a terminal, so the questions cannot be "
        "answered; use --yes to answer every question OK");
  return -1;
}

// The options of the run, as the command line and the settings give them.
RunOptions TakeRunOptions(const Arguments& args, const Settings& settings) {
  RunOptions options;
  // value_or tells "not given" from zero, so "-n 0" overrides the settings file like any other
  // length.
  options.DirNameLength = args.DirNameLength.value_or(settings.DirNameLength);
  options.FullAuto = args.FullAuto;
  options.DetectCodePage = args.Encoding == kAutoEncoding;
  // With auto, LogCodePage keeps its default and DetectCodePage decides. Otherwise the name is
  // either the default or one TakeEncoding has accepted, so an unknown name has already ended the
  // command.
  if (!options.DetectCodePage)
    options.LogCodePage = CodePageNamed(args.Encoding);
  // Utf8 is tested first because it implies Mime: --utf-8 gives kUtf8 with or without --mime
  // beside it.
  options.Mime = args.Utf8   ? MimeMode::kUtf8
                 : args.Mime ? MimeMode::kLogCodePage
                             : MimeMode::kOff;
  options.Jobs = args.Jobs.value_or(DefaultJobs());
  options.Outputs = args.Outputs;
  return options;
}

TerminalOptions TakeTerminalOptions(const Arguments& args) {
  TerminalOptions terminal;
  terminal.AnswerYes = args.AnswerYes;
  terminal.Quiet = args.Quiet;
  terminal.Bell = args.Bell;
  // Progress needs a terminal on stderr that is not "dumb", so an error stream sent to a file or
  // pipe gets none of it.
  terminal.Progress = !args.Quiet &&
                      platform::IsTerminal(platform::Stream::kError) &&
                      platform::EnvironmentValue("TERM") != "dumb";
  return terminal;
}

// The line that says where the run's messages went besides the .eml
// files.
std::string OutputLine(const OutputReport& output, const RunResult& result,
                       const RunTotals& totals) {
  const std::string messages =
      Counted(totals.MessagesWritten, "message", "messages");
  if (output.Kind == kMaildirKind)
    return messages + " delivered into the Maildir " + output.Path;
  if (output.Kind != kHtmlKind) return messages + " written to " + output.Path;
  size_t logs = 0;
  // A log that failed still counts here; just the skipped ones are left out.
  for (const LogReport& report : result.Reports)
    if (report.Outcome != LogOutcome::kSkipped) ++logs;
  std::string line = messages + " of " + Counted(logs, "log", "logs") +
                     " written as the HTML archive " + output.Path + " (open " +
                     output.Path + "/index.html)";
  if (totals.ArchiveReplacements > 0)
    line += "; " + Counted(totals.ArchiveReplacements, "byte", "bytes") +
            " that do not convert to UTF-8 shown as U+FFFD";
  return line;
}

// The run's summary line and exit status.
int Report(const RunResult& result, const Arguments& args) {
  const RunTotals totals = Totals(result);
  if (!args.Quiet) {
    // The texts for repeated numbers and kept code pages follow "written" with no space in the
    // format, so each must bring its own separator, as "; run cancelled" does. The temporary
    // strings behind c_str() live until printf returns.
    std::printf(
        "plimber-cli: %zu converted, %zu skipped, %zu failed; %s "
        "written%s%s%s\n",
        totals.Converted, totals.Skipped, totals.Failed,
        Counted(totals.MessagesWritten, "message file", "message files")
            .c_str(),
        RepeatedText(totals.RepeatedNumbers).c_str(),
        KeptText(totals.KeptInCodePage).c_str(),
        result.Cancelled() ? "; run cancelled" : "");
    for (const OutputReport& output : result.Outputs) {
      // An output that was not finished gets no line, since the line would claim that the messages
      // are there.
      if (output.Whole)
        Print(stdout,
              "plimber-cli: " + OutputLine(output, result, totals) + "\n");
    }
  }
  // Failures outrank cancelling: a run with one failed log that the user then cancels exits with
  // 1, not 3. --quiet drops the summary but leaves the status as it is.
  if (!result.Failures.empty()) return kExitFailed;
  return result.Cancelled() ? kExitCancelled : kExitOk;
}

int Main(int argc, char** argv) {
  // Comes first because reading the settings below can already print warnings.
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
  Settings settings;
  SettingsNotes notes;
  // The settings are loaded before StopBeforeRun because its checks need the folder-name length
  // and the notes on the file.
  if (!LoadSettings(settings, args.SettingsPath, &notes)) return kExitUsage;
  // Answered ahead of StopBeforeRun, so showing the settings needs neither logs nor a terminal to
  // ask on.
  if (args.ShowSettings) return ShowSettings(settings, notes);
  if (const int status = StopBeforeRun(args, settings, notes); status >= 0)
    return status;

  LogList logs;
  for (const std::string& path : args.Logs) logs.push_back(FileLogAt(path));
  TerminalUser terminal(TakeTerminalOptions(args), logs.size(), stdin);
  // The terminal is passed twice because it plays both parts: it answers the run's questions and
  // is told of its progress. It then hears that the run is over before Report prints the summary.
  const RunResult result =
      RunConversion(logs, TakeRunOptions(args, settings), terminal, terminal);
  terminal.RunFinished(result);
  return Report(result, args);
}

}  // namespace
}  // namespace plimber

int main(int argc, char** argv) { return plimber::Main(argc, argv); }
