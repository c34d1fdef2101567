/*
 * Turns a run's question into the title, text, buttons and icon of a message box. QuestionBox
 * picks a builder by the question's kind, and the builder copies the log name, mode or folder into
 * a text of its own, so the result does not depend on the RunQuestion afterwards.
 * BadDirNameLengthBox stands apart from that choice and needs only the refused text.
 */
#include "forms/question_texts.h"

#include <string>

#include "global/records.h"
#include "platform/path.h"

namespace plimber {
namespace {

constexpr std::string_view kCrLf = "\r\n";

Question StartBox(const RunQuestion& q) {
  std::string text;
  text.append(q.LogName).append(" を始めとするログファイルを、").append(kCrLf);
  text.append("以下の条件で処理します。よろしいですか？").append(kCrLf);
  text.append(kCrLf);
  text.append(q.FullAuto ? "★　「実行時の注意無し」 FullAuto モード"
                         : "★　「実行時の注意あり」SemiAuto モード");
  text.append(kCrLf);
  text.append("★　作成ディレクトリ　．．．　").append(kCrLf);
  text.append(q.OutputFolder);
  // The separator shows that the path is a folder: "logs/gar" is written "logs/gar/" on POSIX.
  text.push_back(platform::kPathSeparator);
  text.append(kCrLf);
  return {" start?", text, ButtonSet::kOkCancel, BoxIcon::kNone, Answer::kOk};
}

Question NotALogBox(const RunQuestion& q) {
  std::string text;
  text.append(q.LogName)
      .append(" は、ログファイルではない可能性があります。")
      .append(kCrLf);
  text.append("このファイルをスキップして処理を続けますか？").append(kCrLf);
  return {" log?", text, ButtonSet::kOkCancel, BoxIcon::kNone, Answer::kOk};
}

Question FolderExistsBox() {
  std::string text;
  text.append("パス名が無効です。").append(kCrLf);
  text.append("ディレクトリに上書きしようとしている可能性があります。");
  text.append(kCrLf);
  text.append("よろしいですか？");
  return {" DiskError!!", text, ButtonSet::kYesNo, BoxIcon::kExclamation,
          Answer::kYes};
}

}  // namespace

Question QuestionBox(const RunQuestion& question) {
  switch (question.What) {
    case RunQuestion::Kind::kStart:
      return StartBox(question);
    case RunQuestion::Kind::kNotALog:
      return NotALogBox(question);
    case RunQuestion::Kind::kFolderExists:
      break;
  }
  // Outside the switch, so that every path through the function returns a box.
  return FolderExistsBox();
}

Question BadDirNameLengthBox(std::string_view text) {
  std::string message;
  message.append("「").append(text).append(
      "」は作成ディレクトリ名の文字数に使えません。");
  message.append(kCrLf);
  message.append("0 から ")
      .append(std::to_string(kMaxDirNameLength))
      .append(" までの数を指定してください。");
  message.append(kCrLf);
  return {" DirName?", message, ButtonSet::kOk, BoxIcon::kExclamation,
          Answer::kOk};
}

}  // namespace plimber
