#include "convert/log_conversion.h"

#include <functional>
#include <new>

#include "convert/failures.h"
#include "convert/log_buffer.h"
#include "convert/message_writer.h"
#include "convert/questions.h"
#include "global/utf8.h"
#include "platform/file.h"
#include "platform/folder_name.h"
#include "platform/path.h"

namespace plimber {

LogScan ConvertLog(const LogContext& context, std::string_view shown_folder,
                   Workspace& work, LogReport& report) {
  LogScan scan = LogScan::kNoHeader;
  try {
    scan = LoadLog(context, work, report);
    if (report.Outcome == LogOutcome::kFailed) return scan;
    if (scan == LogScan::kHeadersFound) {
      if (MakeOutputFolder(context, shown_folder, report))
        WriteMessages(context, report.OutputFolder, work, report);
      return scan;
    }
    report.Outcome = LogOutcome::kSkipped;
    if (ConfirmSkip(context.Host, report.Name) == Answer::kOk) return scan;
    context.Host.SetStatusText(1, "end");
    return LogScan::kAborted;
  } catch (const std::bad_alloc&) {
    // Until its lines are split, the log was being read.
    const Activity what = work.Log.HeaderFlags.empty()
                              ? Activity::kReadingLog
                              : Activity::kConvertingLog;
    work.Release();
    FailLog(what, report.LogPath, kNotEnoughMemory, &report, &context.Failures);
  }
  return scan;
}

LogScan LoadLog(const LogContext& context, Workspace& work, LogReport& report) {
  std::string error;
  if (!ReadLogFile(report.LogPath, &work.Log, &error, &report.GrewWhileRead)) {
    FailLog(Activity::kReadingLog, report.LogPath, error, &report,
            &context.Failures);
    return LogScan::kNoHeader;
  }
  // The header test and the folding of wide spaces count characters, so the
  // code page must be known before the lines are split.
  work.LogCodePage = context.Options.LogCodePage;
  if (context.Options.DetectCodePage) {
    work.LogCodePage = &DetectCodePage(work.Log.Text);
    report.Encoding = work.LogCodePage->Name;
  }
  const size_t headers =
      SplitLines(*work.LogCodePage, &work.Log, &work.LineColumns);
  return headers > 0 ? LogScan::kHeadersFound : LogScan::kNoHeader;
}

std::string OutputFolderFor(std::string_view shown_folder,
                            std::string_view name, int16_t dir_name_length) {
  return platform::JoinPath(
      shown_folder,
      platform::FolderNameAsMade(FirstCharacters(name, dir_name_length)));
}

bool MakeOutputFolder(const LogContext& context, std::string_view shown_folder,
                      LogReport& report) {
  const std::string_view name =
      FirstCharacters(report.Name, context.DirNameLength);
  const std::string_view made = platform::FolderNameAsMade(name);
  report.OutputFolder = platform::JoinPath(shown_folder, made);
  const std::string& folder = report.OutputFolder;
  auto fail = [&](std::string_view reason) {
    FailLog(Activity::kMakingOutputFolder, folder, reason, &report,
            &context.Failures);
    return false;
  };
  if (made == "." || made == ".." || (made.empty() && !name.empty())) {
    // These would name the shown folder or its parent, not a folder of the
    // log's own (on Windows, so does a name of dots and blanks only).
    return fail("\"" + std::string(name) + kCannotNameAFolder);
  }
  FolderFailure failure{platform::MakeFolderResult::kMade, ""};
  failure.Kind = platform::MakeFolder(folder, &failure.Reason);
  if (failure.Kind == platform::MakeFolderResult::kOtherError)
    return fail(failure.Reason);
  if (failure.Kind == platform::MakeFolderResult::kPathAccessError) {
    // The question is about going on into a folder that is there; with a
    // file in the way there is nothing to go on into.
    if (!platform::IsFolder(folder))
      return fail(failure.Reason + kNotAFolderHasThatName);
    if (ReportFileError(context.Host, context.FullAuto, failure) ==
        Answer::kNo) {
      report.Outcome = LogOutcome::kSkipped;
      return false;
    }
  }
  report.LinkedFolder = platform::LinkedPath(folder);
  // Files are told apart by the folder they are really in, however it was
  // reached.
  uint64_t identity = 0;
  if (!platform::FileIdentity(folder, &identity))
    identity = std::hash<std::string>()(folder);
  context.Written.SetFolder(identity);
  return true;
}

}  // namespace plimber
