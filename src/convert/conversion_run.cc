#include "convert/conversion_run.h"

#include <cstdint>

#include "convert/host_window.h"
#include "convert/log_buffer.h"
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
  std::vector<std::string> failures;
  for (const LogReport& report : p.Run.Reports)
    if (report.Outcome == LogOutcome::kFailed) failures.push_back(report.Error);
  if (!failures.empty()) p.Host->ReportFailures(failures);
}

}  // namespace

void RunConversion(Program& p) {
  RunState& run = p.Run;
  HostWindow& host = *p.Host;
  run.Reports.clear();
  p.Mbox.clear();
  run.SelectedNames.assign(static_cast<size_t>(host.FileCount()), "");
  run.FirstPromptDone = 0;
  run.LastFileIndex = static_cast<int>(run.SelectedNames.size()) - 1;
  if (!TakeDirNameLength(p)) return;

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
    run.Reports.push_back(
        {CurrentName(p), run.LogPath, "", LogOutcome::kConverted, 0, "", ""});
    ShowWorking(p);
    LoadLog(p);
    if (run.ScanState == kScanAborted) {
      ReportRunFailures(p);
      return;
    }
    if (run.Reports.back().Outcome == LogOutcome::kConverted) WriteMessages(p);
    host.Beep();
  }
  host.SetStatusText(1, "end");
  host.SetStatusBold(true);
  host.Beep();
  host.Beep();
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
  const std::string_view name =
      FirstCharacters(CurrentName(p), p.Settings.DirNameLength);
  const std::string_view made = platform::FolderNameAsMade(name);
  run.OutputFolder = OutputFolderFor(p, CurrentName(p));
  run.Reports.back().OutputFolder = run.OutputFolder;

  if (made == "." || made == ".." || (made.empty() && !name.empty())) {
    // These would name the shown folder or its parent, not a folder of the
    // log's own (on Windows, so does a name of dots and blanks only).
    const FolderFailure failure{
        platform::MakeFolderResult::kOtherError,
        "\"" + std::string(name) + "\" cannot be the name of a new folder"};
    ReportFileError(p, failure);
    FailLog(p, run.OutputFolder,
            "cannot make the output folder: " + failure.Reason);
    return;
  }
  FolderFailure failure{platform::MakeFolderResult::kMade, ""};
  failure.Kind = platform::MakeFolder(run.OutputFolder, &failure.Reason);
  if (failure.Kind == platform::MakeFolderResult::kMade) return;

  ReportFileError(p, failure);
  if (run.FullAuto == 0 &&
      failure.Kind == platform::MakeFolderResult::kPathAccessError &&
      run.Answer == kAnswerNo) {
    run.Reports.back().Outcome = LogOutcome::kSkipped;
    return;
  }
  if (!platform::IsFolder(run.OutputFolder)) {
    FailLog(p, run.OutputFolder,
            failure.Kind == platform::MakeFolderResult::kPathAccessError
                ? "cannot make the output folder: " + failure.Reason +
                      " (something that is not a folder has that name)"
                : "cannot make the output folder: " + failure.Reason);
  }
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

void FailLog(Program& p, std::string_view path, std::string_view reason) {
  LogReport& report = p.Run.Reports.back();
  report.Outcome = LogOutcome::kFailed;
  report.Error.assign(path).append(": ").append(reason);
}

std::string_view FirstCharacters(std::string_view text, int64_t count) {
  Columns columns;
  columns.Assign(Utf8(), text, count < 0 ? 0 : static_cast<size_t>(count));
  return columns.Take(1, count);
}

}  // namespace plimber
