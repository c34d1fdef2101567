/*
 * Builds the Japanese text of a run's questions and notices line by line and hands it to the
 * host's AskUser with a title, a button set, an icon and an answer. The functions keep no state,
 * so what follows from an answer is left to the caller. Two paths differ: a folder failure may be
 * answered here without asking, and the folder-name notice returns nothing.
 */
#include "convert/questions.h"

#include "platform/path.h"

namespace plimber {
namespace {

constexpr std::string_view kCrLf = "\r\n";

}  // namespace

Answer ConfirmStart(HostWindow& host, std::string_view name, bool full_auto,
                    std::string_view output_folder) {
  std::string text;
  text.append(name).append(" を始めとするログファイルを、").append(kCrLf);
  text.append("以下の条件で処理します。よろしいですか？").append(kCrLf);
  text.append(kCrLf);
  text.append(full_auto ? "★　「実行時の注意無し」 FullAuto モード"
                        : "★　「実行時の注意あり」SemiAuto モード");
  text.append(kCrLf);
  text.append("★　作成ディレクトリ　．．．　").append(kCrLf);
  text.append(output_folder);
  text.push_back(platform::kPathSeparator);
  text.append(kCrLf);
  return host.AskUser(
      {" start?", text, ButtonSet::kOkCancel, BoxIcon::kNone, Answer::kOk});
}

Answer ConfirmSkip(HostWindow& host, std::string_view name) {
  std::string text;
  text.append(name)
      .append(" は、ログファイルではない可能性があります。")
      .append(kCrLf);
  text.append("このファイルをスキップして処理を続けますか？").append(kCrLf);
  return host.AskUser(
      {" log?", text, ButtonSet::kOkCancel, BoxIcon::kNone, Answer::kOk});
}

Answer ReportFileError(HostWindow& host, bool full_auto,
                       const FolderFailure& failure) {
  // Only a kPathAccessError outside Full Auto reaches the host. Any other kind gives Yes at once,
  // so a caller cannot tell from Yes alone that the user was asked.
  if (full_auto || failure.Kind != platform::MakeFolderResult::kPathAccessError)
    return Answer::kYes;
  std::string text;
  text.append("パス名が無効です。").append(kCrLf);
  text.append("ディレクトリに上書きしようとしている可能性があります。");
  text.append(kCrLf);
  text.append("よろしいですか？");
  return host.AskUser({" DiskError!!", text, ButtonSet::kYesNo,
                       BoxIcon::kExclamation, Answer::kYes});
}

void TellBadDirNameLength(HostWindow& host, std::string_view text) {
  std::string message;
  message.append("「").append(text).append(
      "」は作成ディレクトリ名の文字数に使えません。");
  message.append(kCrLf);
  // The upper bound is written from kMaxDirNameLength, so the notice follows the constant when it
  // changes.
  message.append("0 から ")
      .append(std::to_string(kMaxDirNameLength))
      .append(" までの数を指定してください。");
  message.append(kCrLf);
  // OK is the only button, so the answer carries nothing and is dropped.
  host.AskUser({" DirName?", message, ButtonSet::kOk, BoxIcon::kExclamation,
                Answer::kOk});
}

}  // namespace plimber
