#include "convert/conversion_run.h"

#include <cstdint>
#include <functional>
#include <new>

#include "convert/host_window.h"
#include "convert/log_buffer.h"
#include "convert/mbox.h"
#include "convert/message_writer.h"
#include "global/number.h"
#include "platform/folder_name.h"

namespace plimber {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr int64_t kMaxDirNameLength = 32767;

std::string& CurrentName(Program& p) {
  return p.Run.SelectedNames[static_cast<size_t>(p.Run.FileIndex)];
}

// ShownFolder + separator + the first DirNameLength characters of the name,
// as the system names the folder made from them.
std::string OutputFolderFor(Program& p, std::string_view name) {
  std::string folder = p.Host->ShownFolder();
  folder.push_back(platform::kPathSeparator);
  folder.append(platform::FolderNameAsMade(
      FirstCharacters(name, p.Settings.DirNameLength)));
  return folder;
}

// Takes the folder-name length from the host's box; false, with the user
// told why, when it is not a whole number from 0 to 32767.
bool TakeDirNameLength(Program& p) {
  const std::string text = p.Host->FolderNameLengthText();
  int64_t value = 0;
  if (ReadWholeNumber(text, &value) && value >= 0 &&
      value <= kMaxDirNameLength) {
    p.Settings.DirNameLength = static_cast<int16_t>(value);
    return true;
  }
  std::string message =
      "「" + text + "」は作成ディレクトリ名の文字数に使えません。";
  message.append(kCrLf);
  message.append("0 から 32767 までの数を指定してください。");
  message.append(kCrLf);
  p.Host->AskUser(message, kButtonsOk + kIconExclamation, " DirName?");
  return false;
}

void ReportRunFailures(Program& p) {
  if (!p.Run.Failures.empty()) p.Host->ReportFailures(p.Run.Failures);
}

// Gives back what a log too big for the memory left had taken, so that the
// next logs have it. The mbox text waiting to be written stays.
void ReleaseLogMemory(Program& p) {
  p.Log = LogBuffer();
  p.Fields = MessageFields();
  p.LineColumns = Columns();
  std::string().swap(p.Composed);
}

// Loads the log in hand and writes its messages; false when the user
// stopped the run at the not-a-log question. Running out of memory fails
// this log alone: what it wrote stays, whole.
bool ConvertLog(Program& p) {
  try {
    LoadLog(p);
    if (p.Run.ScanState == kScanAborted) return false;
    if (p.Run.Reports.back().Outcome == LogOutcome::kConverted)
      WriteMessages(p);
  } catch (const std::bad_alloc&) {
    // Until its lines are split, the log was being read.
    const Activity what =
        p.Log.Lines.empty() ? Activity::kReadingLog : Activity::kConvertingLog;
    ReleaseLogMemory(p);
    FailLog(p, what, p.Run.LogPath, kNotEnoughMemory);
  }
  return true;
}

}  // namespace

void RunConversion(Program& p) {
  RunState& run = p.Run;
  HostWindow& host = *p.Host;
  run.Reports.clear();
  run.Failures.clear();
  p.Written.Clear();
  run.SelectedNames.assign(static_cast<size_t>(host.FileCount()), "");
  run.FirstPromptDone = 0;
  run.LastFileIndex = static_cast<int>(run.SelectedNames.size()) - 1;
  if (!TakeDirNameLength(p)) return;
  StartMbox(p);

  for (run.FileIndex = 0; run.FileIndex <= run.LastFileIndex; ++run.FileIndex) {
    if (!host.IsFileSelected(run.FileIndex)) continue;
    CurrentName(p) = host.FileNameAt(run.FileIndex);
    if (run.FirstPromptDone == 0) {
      ConfirmStart(p);
      run.FirstPromptDone = 1;
    } else if (run.FullAuto == 0) {
      ConfirmStart(p);
    }
    if (run.Answer != kAnswerOk) break;
    run.LogPath = host.ShownFolder();
    run.LogPath.push_back(platform::kPathSeparator);
    run.LogPath.append(CurrentName(p));
    LogReport& report = run.Reports.emplace_back();
    report.Name = CurrentName(p);
    report.LogPath = run.LogPath;
    ShowWorking(p);
    if (!ConvertLog(p)) {
      FinishMbox(p);
      ReportRunFailures(p);
      return;
    }
    host.Beep();
  }
  host.SetStatusText(1, "end");
  host.SetStatusBold(true);
  host.Beep();
  host.Beep();
  FinishMbox(p);
  ReportRunFailures(p);
}

void ShowWorking(Program& p) {
  p.Host->SetStatusText(1, "working!");
  p.Host->SetStatusText(2, CurrentName(p));
}

void ConfirmStart(Program& p) {
  const std::string& name = CurrentName(p);
  std::string text;
  text.append(name).append(" を始めとするログファイルを、").append(kCrLf);
  text.append("以下の条件で処理します。よろしいですか？").append(kCrLf);
  text.append(kCrLf);
  text.append(p.Run.FullAuto != 0 ? "★　「実行時の注意無し」 FullAuto モード"
                                  : "★　「実行時の注意あり」SemiAuto モード");
  text.append(kCrLf);
  text.append("★　作成ディレクトリ　．．．　").append(kCrLf);
  text.append(OutputFolderFor(p, name));
  text.push_back(platform::kPathSeparator);
  text.append(kCrLf);
  p.Run.Answer = p.Host->AskUser(text, kButtonsOkCancel, " start?");
}

void ConfirmSkip(Program& p) {
  std::string text;
  text.append(CurrentName(p))
      .append(" は、ログファイルではない可能性があります。")
      .append(kCrLf);
  text.append("このファイルをスキップして処理を続けますか？").append(kCrLf);
  p.Run.Answer = p.Host->AskUser(text, kButtonsOkCancel, " log?");
}

void MakeOutputFolder(Program& p) {
  RunState& run = p.Run;
  LogReport& report = run.Reports.back();
  const std::string_view name =
      FirstCharacters(CurrentName(p), p.Settings.DirNameLength);
  const std::string_view made = platform::FolderNameAsMade(name);
  run.OutputFolder = OutputFolderFor(p, CurrentName(p));
  report.OutputFolder = run.OutputFolder;

  if (made == "." || made == ".." || (made.empty() && !name.empty())) {
    // These would name the shown folder or its parent, not a folder of the
    // log's own (on Windows, so does a name of dots and blanks only).
    FailLog(p, Activity::kMakingOutputFolder, run.OutputFolder,
            "\"" + std::string(name) + "\" cannot be the name of a new folder");
    return;
  }
  FolderFailure failure{platform::MakeFolderResult::kMade, ""};
  failure.Kind = platform::MakeFolder(run.OutputFolder, &failure.Reason);
  if (failure.Kind == platform::MakeFolderResult::kOtherError) {
    FailLog(p, Activity::kMakingOutputFolder, run.OutputFolder, failure.Reason);
    return;
  }
  if (failure.Kind == platform::MakeFolderResult::kPathAccessError) {
    // The question is about going on into a folder that is there; with a
    // file in the way there is nothing to go on into.
    if (!platform::IsFolder(run.OutputFolder)) {
      FailLog(
          p, Activity::kMakingOutputFolder, run.OutputFolder,
          failure.Reason + " (something that is not a folder has that name)");
      return;
    }
    ReportFileError(p, failure);
    if (run.FullAuto == 0 && run.Answer == kAnswerNo) {
      report.Outcome = LogOutcome::kSkipped;
      return;
    }
  }
  report.LinkedFolder = platform::LinkedPath(run.OutputFolder);
  // Files are told apart by the folder they are really in, however it was
  // reached.
  uint64_t identity = 0;
  if (!platform::FileIdentity(run.OutputFolder, &identity))
    identity = std::hash<std::string>()(run.OutputFolder);
  p.Written.SetFolder(identity);
}

void ReportFileError(Program& p, const FolderFailure& failure) {
  if (p.Run.FullAuto != 0 ||
      failure.Kind != platform::MakeFolderResult::kPathAccessError)
    return;
  std::string text;
  text.append("パス名が無効です。").append(kCrLf);
  text.append("ディレクトリに上書きしようとしている可能性があります。");
  text.append(kCrLf);
  text.append("よろしいですか？");
  p.Run.Answer =
      p.Host->AskUser(text, kButtonsYesNo + kIconExclamation, " DiskError!!");
}

void RecordFailure(Program& p, Failure failure) {
  p.Run.Failures.push_back(std::move(failure));
}

void FailLog(Program& p, Activity what, std::string_view path,
             std::string_view reason) {
  p.Run.Reports.back().Outcome = LogOutcome::kFailed;
  RecordFailure(p, {std::string(path), what, std::string(reason)});
}

std::string FailureText(const Failure& failure) {
  switch (failure.What) {
    case Activity::kMakingOutputFolder:
      return failure.Path +
             ": cannot make the output folder: " + failure.Reason;
    case Activity::kWritingMbox:
      return "cannot write the mbox file " + failure.Path + ": " +
             failure.Reason;
    default:
      return failure.Path + ": " + failure.Reason;
  }
}

std::string_view FirstCharacters(std::string_view text, int64_t count) {
  Columns columns;
  columns.Assign(Utf8(), text, count < 0 ? 0 : static_cast<size_t>(count));
  return columns.Take(1, count);
}

}  // namespace plimber
