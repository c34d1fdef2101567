/*
 * Words a run's failures in layers: switches and a table pick a literal by step, reason and kind
 * of output, Translated() looks it up, and the caller fills in paths and counts. FailureLine()
 * builds on ReasonText(), and FailuresText() on both, with FailuresHeadline() on top. The literals
 * are marked under the same context that Translated() asks for; one marked under another context
 * would not be found. Nothing is kept between calls.
 */
#include "forms/failure_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <algorithm>
#include <string>
#include <string_view>

#include "convert/outputs.h"
#include "platform/path.h"

namespace plimber {
namespace {

// Looks the text up at each call, so a translator installed later still counts. Without a match
// translate() gives the literal back, which is already Japanese.
QString Translated(const char* text) {
  return QCoreApplication::translate("FailureTexts", text);
}

// The length goes along because a string_view need not end in a null byte.
QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The reasons in the program's own words, and how the window says them.
struct OwnReason {
  Reason why;
  const char* words;
};
// Only reasons whose words need nothing filled in. The words are marked here and translated by
// ReasonText() when used.
const OwnReason kOwnReasons[] = {
    {Reason::kFolderIsNoLog,
     QT_TRANSLATE_NOOP("FailureTexts", "ログファイルではなくフォルダです。")},
    {Reason::kIsFolder,
     QT_TRANSLATE_NOOP("FailureTexts", "ファイルではなくフォルダです。")},
    {Reason::kIsDeviceOrPipe,
     QT_TRANSLATE_NOOP("FailureTexts",
                       "デバイス、パイプまたはソケットで、"
                       "通常のファイルではありません。")},
    {Reason::kNotRegularFile,
     QT_TRANSLATE_NOOP("FailureTexts", "通常のファイルではありません。")},
    {Reason::kSymbolicLinkInTheWay,
     QT_TRANSLATE_NOOP("FailureTexts",
                       "同じ名前のシンボリックリンクがあります"
                       "（リンク先には書き込みません）。")},
    {Reason::kNotAFolder,
     QT_TRANSLATE_NOOP("FailureTexts", "フォルダではありません。")},
    {Reason::kNotEnoughMemory,
     QT_TRANSLATE_NOOP("FailureTexts", "メモリが足りません。")},
    {Reason::kCutShort,
     QT_TRANSLATE_NOOP("FailureTexts", "ファイルが途中で切れています。")},
    {Reason::kNotAnArchive,
     QT_TRANSLATE_NOOP("FailureTexts",
                       "このプログラムの HTML アーカイブではないファイルが"
                       "あるフォルダです。置き換えるのはアーカイブだけです。"
                       "新しいフォルダか空のフォルダを指定してください。")},
};

// What failed, as the headline counts it: a log, a message file, or one of
// the outputs (by its kind).
enum class Failed { kLog, kMessageFile, kOutput };

Failed FailedOf(const Failure& failure) {
  switch (failure.What) {
    case Step::kWritingMessage:
      return Failed::kMessageFile;
    case Step::kWritingOutput:
      return Failed::kOutput;
    // The remaining steps count as a log's failure, kMakingOutputFolder among them: a folder that
    // could not be made appears under the logs in the headline.
    default:
      return Failed::kLog;
  }
}

// The line that tells what was being done, with %1 for the file.
const char* StepLine(const Failure& failure) {
  switch (failure.What) {
    case Step::kReadingLog:
      return QT_TRANSLATE_NOOP("FailureTexts",
                               "ログ「%1」を読めませんでした。");
    case Step::kConvertingLog:
      return QT_TRANSLATE_NOOP("FailureTexts",
                               "ログ「%1」を変換できませんでした。");
    case Step::kMakingOutputFolder:
      return QT_TRANSLATE_NOOP(
          "FailureTexts", "作成ディレクトリ「%1」を作成できませんでした。");
    case Step::kWritingMessage:
      return QT_TRANSLATE_NOOP(
          "FailureTexts", "メッセージファイル「%1」を書き込めませんでした。");
    // The words depend on the kind of output, compared below; a kind without a line of its own
    // gets the general one.
    case Step::kWritingOutput:
      break;
  }
  if (failure.Output == kMboxKind)
    return QT_TRANSLATE_NOOP("FailureTexts",
                             "mbox ファイル「%1」を書き込めませんでした。");
  if (failure.Output == kMaildirKind)
    return QT_TRANSLATE_NOOP("FailureTexts",
                             "Maildir「%1」に書き込めませんでした。");
  if (failure.Output == kHtmlKind)
    return QT_TRANSLATE_NOOP("FailureTexts",
                             "HTML アーカイブ「%1」を書き込めませんでした。");
  return QT_TRANSLATE_NOOP("FailureTexts", "「%1」に書き込めませんでした。");
}

// The headline's line for what failed, with %1 for the count.
const char* HeadlineFor(Failed failed, std::string_view output) {
  switch (failed) {
    case Failed::kLog:
      return QT_TRANSLATE_NOOP("FailureTexts",
                               "変換できなかったログがあります（%1 件）。");
    case Failed::kMessageFile:
      return QT_TRANSLATE_NOOP(
          "FailureTexts",
          "書き込めなかったメッセージファイルがあります（%1 件）。");
    // `output` matters only from here on; for the other two FailuresHeadline() passes an empty
    // view.
    case Failed::kOutput:
      break;
  }
  if (output == kMboxKind)
    return QT_TRANSLATE_NOOP(
        "FailureTexts", "書き込めなかった mbox ファイルがあります（%1 件）。");
  if (output == kMaildirKind)
    return QT_TRANSLATE_NOOP("FailureTexts",
                             "書き込めなかった Maildir があります（%1 件）。");
  if (output == kHtmlKind)
    return QT_TRANSLATE_NOOP(
        "FailureTexts",
        "書き込めなかった HTML アーカイブがあります（%1 件）。");
  return QT_TRANSLATE_NOOP("FailureTexts",
                           "書き込めなかった出力があります（%1 件）。");
}

}  // namespace

// A reason found neither in the switch nor in kOwnReasons ends at the last line with the system's
// text, so a new Reason shows that until it is given words here.
QString ReasonText(const Failure& failure) {
  switch (failure.Why) {
    case Reason::kSystem:
    case Reason::kNoUtf8Converter:
      return FromUtf8(failure.SystemText);
    // Detail holds the refused name here, not a part of an output as in FailureLine().
    case Reason::kCannotNameAFolder:
      return Translated(QT_TRANSLATE_NOOP(
                            "FailureTexts",
                            "「%1」は新しいフォルダの名前にできません。"))
          .arg(FromUtf8(failure.Detail));
    case Reason::kNotAFolderInTheWay:
      return FromUtf8(failure.SystemText) +
             Translated(QT_TRANSLATE_NOOP(
                 "FailureTexts",
                 "（フォルダではないものが同じ名前で存在します）"));
    default:
      break;
  }
  for (const OwnReason& own : kOwnReasons)
    if (failure.Why == own.why) return Translated(own.words);
  return FromUtf8(failure.SystemText);
}

// ReasonText() reads Why, SystemText and Detail but not What, so the step passed here has no
// effect on the words.
QString FileErrorText(const platform::FileError& error) {
  return ReasonText(FileFailure(Step::kReadingLog, "", error));
}

QString FailureLine(const Failure& failure) {
  const QString file = QDir::toNativeSeparators(FromUtf8(failure.Path));
  QString reason = ReasonText(failure);
  // The part of an output that failed, before the reason.
  if (!failure.Detail.empty() && failure.What == Step::kWritingOutput)
    reason =
        QStringLiteral("「%1」: %2")
            .arg(QDir::toNativeSeparators(FromUtf8(failure.Detail)), reason);
  // Each half gets its argument before the two are joined, so a file name that contains "%1" is
  // not filled with the reason.
  return Translated(StepLine(failure)).arg(file) +
         Translated(QT_TRANSLATE_NOOP("FailureTexts", "理由: %1")).arg(reason);
}

QString FailuresText(const std::vector<Failure>& failures, int most_lines,
                     QString* details) {
  // What leads: the logs, then the outputs, then the message files grouped
  // by their folder and reason, each group where its first failure was.
  QStringList lines;
  // One pass for each kind puts every log before the first output, while within a kind the
  // failures keep the order they came in.
  for (const Failed first : {Failed::kLog, Failed::kOutput}) {
    for (const Failure& failure : failures)
      if (FailedOf(failure) == first)
        lines << QStringLiteral("・") + FailureLine(failure);
  }
  // First points into `failures`, which must stay unchanged while the groups are in use. It speaks
  // for the whole group when the reason is worded.
  struct Group {
    std::string Folder;
    const Failure* First;
    qsizetype Count;
  };
  std::vector<Group> groups;
  for (const Failure& failure : failures) {
    if (FailedOf(failure) != Failed::kMessageFile) continue;
    // For "out/3/a.eml" the last separator is at 5 and the folder is "out/3". A path without a
    // separator goes under the empty folder.
    const size_t cut = platform::LastSeparator(failure.Path);
    const std::string folder =
        cut == std::string::npos ? std::string() : failure.Path.substr(0, cut);
    bool grouped = false;
    for (Group& group : groups) {
      // Why alone is not enough: two failures can both be kSystem and differ in what the system
      // said.
      if (group.Folder == folder && group.First->Why == failure.Why &&
          group.First->SystemText == failure.SystemText) {
        ++group.Count;
        grouped = true;
        break;
      }
    }
    if (!grouped) groups.push_back({folder, &failure, 1});
  }
  bool counted = false;
  for (const Group& group : groups) {
    // A group of one names its file, so it loses nothing and does not call for the details.
    if (group.Count == 1) {
      lines << QStringLiteral("・") + FailureLine(*group.First);
      continue;
    }
    // A counted line names no files, so the details are needed even if every line fits.
    counted = true;
    lines << QStringLiteral("・") +
                 Translated(
                     QT_TRANSLATE_NOOP(
                         "FailureTexts",
                         "「%1」のメッセージファイル %2 件を書き込めません"
                         "でした。"))
                     .arg(QDir::toNativeSeparators(FromUtf8(group.Folder)))
                     .arg(group.Count) +
                 Translated(QT_TRANSLATE_NOOP("FailureTexts", "理由: %1"))
                     .arg(ReasonText(*group.First));
  }
  // The limit is on the failures' lines; the headline and the closing line come on top. With 12
  // lines and a limit of 10, the text shows 10 and ends with the number 2.
  const qsizetype shown = std::min<qsizetype>(lines.size(), most_lines);
  QString text = FailuresHeadline(failures) + QLatin1String("\n\n") +
                 lines.mid(0, shown).join(QLatin1Char('\n'));
  if (lines.size() > shown)
    text += Translated(QT_TRANSLATE_NOOP("FailureTexts", "\nほか %1 件"))
                .arg(lines.size() - shown);
  // Cleared first, so that an empty *details tells the caller that the text already names each
  // failure. The pointer must not be null.
  details->clear();
  if (counted || lines.size() > shown) {
    QStringList all;
    // Here the failures stand in the order they came, not in the order of the text above.
    for (const Failure& failure : failures)
      all << QStringLiteral("・") + FailureLine(failure);
    *details = all.join(QLatin1Char('\n'));
  }
  return text;
}

QString FailuresHeadline(const std::vector<Failure>& failures) {
  QStringList lines;
  // The logs, then the message files, then each output in the order its
  // first failure came.
  auto count = [&](Failed failed, std::string_view output) {
    qsizetype n = 0;
    for (const Failure& failure : failures)
      if (FailedOf(failure) == failed &&
          (failed != Failed::kOutput || failure.Output == output))
        ++n;
    // Nothing is added for a count of zero, so no blank lines appear, and an empty `failures`
    // gives an empty headline.
    if (n > 0) lines << Translated(HeadlineFor(failed, output)).arg(n);
  };
  count(Failed::kLog, {});
  count(Failed::kMessageFile, {});
  // The views own no text; they rely on `failures` staying unchanged until the headline is done.
  std::vector<std::string_view> outputs;
  for (const Failure& failure : failures) {
    if (FailedOf(failure) != Failed::kOutput) continue;
    bool seen = false;
    // Each kind is listed once however often it failed, since count() tallies all its failures and
    // a second entry would repeat the line.
    for (const std::string_view output : outputs)
      seen |= output == failure.Output;
    if (!seen) outputs.push_back(failure.Output);
  }
  for (const std::string_view output : outputs) count(Failed::kOutput, output);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace plimber
