#include "convert/log_conversion.h"

#include <functional>
#include <memory>
#include <new>

#include "convert/eml_folder.h"
#include "convert/log_buffer.h"
#include "convert/message_writer.h"
#include "global/utf8.h"
#include "platform/file.h"
#include "platform/folder_name.h"
#include "platform/path.h"

namespace plimber {
namespace {

void FailLog(Failure failure, LogReport& report,
             std::vector<Failure>* failures) {
  report.Outcome = LogOutcome::kFailed;
  failures->push_back(std::move(failure));
}

Failure OwnFailure(Step what, std::string_view path, Reason why) {
  Failure failure;
  failure.What = what;
  failure.Path = path;
  failure.Why = why;
  return failure;
}

// Makes the log's outputs and writes its messages into them.
void WriteIntoOutputs(const LogJob& job, WrittenFiles& written,
                      platform::OutputFolder& folder, Workspace& work,
                      LogReport& report, std::vector<Failure>* failures) {
  const SinkLog log{job.Index, job.Source.Name(), report.OutputFolder,
                    work.LogCodePage};
  EmlFolder eml(folder, *work.LogCodePage, written, failures);
  std::vector<std::unique_ptr<LogSink>> others;
  for (MessageSink* output : job.Outputs)
    if (std::unique_ptr<LogSink> part = output->StartLog(log, failures))
      others.push_back(std::move(part));
  LogOutputs outputs{eml, others};
  WriteMessages(job, report.OutputFolder, outputs, work, report, failures);
  for (const std::unique_ptr<LogSink>& other : others) other->Finish(report);
}

}  // namespace

LogReport ConvertLog(const LogJob& job, LogTurn& turn, WrittenFiles& written,
                     Workspace& work, std::vector<Failure>* failures) {
  LogReport report;
  report.Name = job.Source.Name();
  report.LogPath = job.Source.Identity();
  try {
    const LogTurn::Read loaded = LoadLog(job, work, report, failures);
    turn.Loaded(loaded);
    if (loaded == LogTurn::Read::kFailed) return report;
    if (loaded == LogTurn::Read::kHeaders) {
      if (!turn.AwaitFolderTurn()) return report;
      platform::OutputFolder folder;
      const bool writes =
          MakeOutputFolder(job, turn, report, written, &folder, failures);
      turn.FolderDecided(writes);
      if (writes)
        WriteIntoOutputs(job, written, folder, work, report, failures);
      return report;
    }
    report.Outcome = LogOutcome::kSkipped;
    const RunQuestion skip{RunQuestion::Kind::kNotALog, report.Name, {}, false};
    report.StoppedRun = turn.Ask(skip) != Answer::kOk;
  } catch (const std::bad_alloc&) {
    // Until its lines are split, the log was being read.
    const Step what =
        work.Log.HeaderFlags.empty() ? Step::kReadingLog : Step::kConvertingLog;
    work.Release();
    FailLog(OwnFailure(what, report.LogPath, Reason::kNotEnoughMemory), report,
            failures);
  }
  return report;
}

LogTurn::Read LoadLog(const LogJob& job, Workspace& work, LogReport& report,
                      std::vector<Failure>* failures) {
  LogBuffer& log = work.Log;
  log.ClearLines();
  Failure failure;
  if (!job.Source.Read(&log.Text, &report.GrewWhileRead, &failure)) {
    FailLog(std::move(failure), report, failures);
    return LogTurn::Read::kFailed;
  }
  // The header test and the folding of wide spaces count characters, so the
  // code page must be known before the lines are split.
  work.LogCodePage = job.Options.LogCodePage;
  if (job.Options.DetectCodePage) {
    work.LogCodePage = &DetectCodePage(log.Text);
    report.Encoding = work.LogCodePage->Name;
  }
  const size_t headers = SplitLines(*work.LogCodePage, &log, &work.LineColumns);
  return headers > 0 ? LogTurn::Read::kHeaders : LogTurn::Read::kNoHeaders;
}

std::string OutputFolderFor(std::string_view parent, std::string_view name,
                            int16_t dir_name_length) {
  return platform::JoinPath(parent, platform::FolderNameAsMade(FirstCharacters(
                                        name, dir_name_length)));
}

bool MakeOutputFolder(const LogJob& job, LogTurn& turn, LogReport& report,
                      WrittenFiles& written, platform::OutputFolder* opened,
                      std::vector<Failure>* failures) {
  const std::string_view name =
      FirstCharacters(report.Name, job.Options.DirNameLength);
  const std::string_view made = platform::FolderNameAsMade(name);
  report.OutputFolder = platform::JoinPath(job.Source.OutputParent(), made);
  const std::string& folder = report.OutputFolder;
  if (made == "." || made == ".." || (made.empty() && !name.empty())) {
    // These would name the parent folder or its parent, not a folder of the
    // log's own (on Windows, so does a name of dots and blanks only).
    Failure failure = OwnFailure(Step::kMakingOutputFolder, folder,
                                 Reason::kCannotNameAFolder);
    failure.Detail = name;
    FailLog(std::move(failure), report, failures);
    return false;
  }
  platform::FileError error;
  const platform::MakeFolderResult result =
      platform::MakeFolder(folder, &error);
  if (result == platform::MakeFolderResult::kOtherError) {
    FailLog(FileFailure(Step::kMakingOutputFolder, folder, error), report,
            failures);
    return false;
  }
  if (result == platform::MakeFolderResult::kPathAccessError) {
    // The question is about going on into a folder that is there; with a
    // file in the way there is nothing to go on into.
    if (!platform::IsFolder(folder)) {
      Failure failure = FileFailure(Step::kMakingOutputFolder, folder, error);
      failure.Why = Reason::kNotAFolderInTheWay;
      FailLog(std::move(failure), report, failures);
      return false;
    }
    if (!job.Options.FullAuto &&
        turn.Ask({RunQuestion::Kind::kFolderExists, report.Name, folder,
                  false}) == Answer::kNo) {
      report.Outcome = LogOutcome::kSkipped;
      return false;
    }
  }
  if (!opened->Open(folder, &error)) {
    FailLog(FileFailure(Step::kMakingOutputFolder, folder, error), report,
            failures);
    return false;
  }
  // Only a folder that was there can hold what an ended run left.
  if (result == platform::MakeFolderResult::kPathAccessError)
    opened->RemoveLeftovers();
  report.LinkedFolder = platform::LinkedPath(folder);
  // Files are told apart by the folder they are really in, however it was
  // reached.
  uint64_t identity = 0;
  if (!opened->Identity(&identity)) identity = std::hash<std::string>()(folder);
  written.SetFolder(identity);
  return true;
}

}  // namespace plimber
