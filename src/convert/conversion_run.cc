#include "convert/conversion_run.h"

#include <vector>

#include "convert/log_conversion.h"
#include "convert/maildir.h"
#include "convert/mbox.h"
#include "convert/parallel_run.h"
#include "convert/questions.h"
#include "global/settings.h"
#include "platform/path.h"

namespace plimber {
namespace {

// Forgets the last run and makes room for this one's list.
void BeginRun(HostWindow& host, RunState& run) {
  run.Reports.clear();
  run.Failures.clear();
  run.SelectedNames.assign(static_cast<size_t>(host.FileCount()), "");
  run.FirstPromptDone = false;
  run.LastFileIndex = static_cast<int>(run.SelectedNames.size()) - 1;
}

// Takes the folder-name length from the host's box; false, with the user
// told why, when it is not one a run can use.
bool TakeDirNameLength(HostWindow& host, int16_t* length) {
  const std::string text = host.FolderNameLengthText();
  if (ReadDirNameLength(text, length)) return true;
  TellBadDirNameLength(host, text);
  return false;
}

// Every selected entry in list order, in `work`. Returns false when the
// user stopped the run at the not-a-log question.
bool ConvertSelectedLogs(const LogContext& context, RunState& run,
                         Workspace& work) {
  HostWindow& host = context.Host;
  for (run.FileIndex = 0; run.FileIndex <= run.LastFileIndex; ++run.FileIndex) {
    const int position = run.FileIndex;
    if (!host.IsFileSelected(position)) continue;
    std::string& name = run.SelectedNames[static_cast<size_t>(position)];
    name = host.FileNameAt(position);
    const std::string folder = host.ShownFolder(position);
    // In Full Auto mode only the first log is asked about, and the answer
    // that let it start stands for the others.
    if (!run.FirstPromptDone || !run.FullAuto) {
      run.LastAnswer =
          ConfirmStart(host, name, run.FullAuto,
                       OutputFolderFor(folder, name, context.DirNameLength));
      run.FirstPromptDone = true;
    }
    if (run.LastAnswer != Answer::kOk) break;
    run.LogPath = platform::JoinPath(folder, name);
    LogReport& report = run.Reports.emplace_back();
    report.Name = name;
    report.LogPath = run.LogPath;
    host.LogStarting(report);
    ShowWorking(host, name);
    run.ScanState = ConvertLog(context, folder, work, report);
    if (!report.OutputFolder.empty()) run.OutputFolder = report.OutputFolder;
    host.LogFinished(report);
    if (run.ScanState == LogScan::kAborted) return false;
    host.Beep();
  }
  return true;
}

// The same with several workers (parallel_run.h), for a run that asks
// nothing between logs: the list is read first, the first log is asked
// about as always, and the workers take it from there.
bool ConvertSelectedLogsInParallel(const LogContext& context, int jobs,
                                   bool unasked, RunState& run) {
  HostWindow& host = context.Host;
  std::vector<ListedLog> logs;
  for (int position = 0; position <= run.LastFileIndex; ++position) {
    if (!host.IsFileSelected(position)) continue;
    logs.push_back(
        {position, host.FileNameAt(position), host.ShownFolder(position)});
  }
  if (!logs.empty()) {
    const ListedLog& first = logs.front();
    run.FileIndex = first.Position;
    run.SelectedNames[static_cast<size_t>(first.Position)] = first.Name;
    run.LastAnswer = ConfirmStart(
        host, first.Name, run.FullAuto,
        OutputFolderFor(first.Folder, first.Name, context.DirNameLength));
    run.FirstPromptDone = true;
    if (run.LastAnswer != Answer::kOk) return true;
  }
  return ConvertLogsInParallel(context, logs, jobs, unasked, run);
}

}  // namespace

void RunConversion(Program& p) {
  RunState& run = p.Run;
  HostWindow& host = *p.Host;
  BeginRun(host, run);
  if (!TakeDirNameLength(host, &p.Config.DirNameLength)) return;

  // The message files the run writes, its mbox file and its Maildir.
  const ConversionOptions& options = p.Options;
  WrittenFiles written;
  MboxWriter mbox(options.MailboxLineEnd, &run.Failures);
  MaildirWriter maildir(options.MailboxLineEnd, &run.Failures);
  LogContext context{options, host, run.FullAuto, p.Config.DirNameLength,
                     written, {},   run.Failures};
  if (!options.MboxPath.empty()) {
    mbox.Start(options.MboxPath);
    context.Copies.push_back(&mbox);
  }
  if (!options.MaildirPath.empty()) {
    maildir.Start(options.MaildirPath);
    context.Copies.push_back(&maildir);
  }
  const bool unasked = host.AnswersWithoutAsking();
  const bool parallel = options.Jobs > 1 && (run.FullAuto || unasked);
  if (parallel
          ? ConvertSelectedLogsInParallel(context, options.Jobs, unasked, run)
          : ConvertSelectedLogs(context, run, p.Work)) {
    host.SetStatusText(1, "end");
    host.SetStatusBold(true);
    host.Beep();
    host.Beep();
  }
  mbox.Finish();
  if (!run.Failures.empty()) host.ReportFailures(run.Failures);
}

void ShowWorking(HostWindow& host, std::string_view name) {
  host.SetStatusText(1, "working!");
  host.SetStatusText(2, name);
}

}  // namespace plimber
