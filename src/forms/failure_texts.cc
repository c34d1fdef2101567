#include "forms/failure_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include "convert/failures.h"
#include "convert/log_buffer.h"
#include "platform/file.h"

namespace plimber {
namespace {

QString Translated(const char* text) {
  return QCoreApplication::translate("FailureTexts", text);
}

// The reasons the program gives in its own words, and how the window says
// them.
struct OwnReason {
  const char* reason;
  const char* words;
};
const OwnReason kOwnReasons[] = {
    {kFolderIsNoLog,
     QT_TRANSLATE_NOOP("FailureTexts", "ログファイルではなくフォルダです。")},
    {platform::kIsFolder,
     QT_TRANSLATE_NOOP("FailureTexts", "ファイルではなくフォルダです。")},
    {platform::kIsDeviceOrPipe,
     QT_TRANSLATE_NOOP("FailureTexts",
                       "デバイス、パイプまたはソケットで、"
                       "通常のファイルではありません。")},
    {platform::kNotRegularFile,
     QT_TRANSLATE_NOOP("FailureTexts", "通常のファイルではありません。")},
    {platform::kSymbolicLinkInTheWay,
     QT_TRANSLATE_NOOP("FailureTexts",
                       "同じ名前のシンボリックリンクがあります"
                       "（リンク先には書き込みません）。")},
    {kNotEnoughMemory,
     QT_TRANSLATE_NOOP("FailureTexts", "メモリが足りません。")},
};

// What failed, as the headline counts it.
enum class Failed { kLog, kMessageFile, kMbox, kMaildir };

// Each activity: what failed when it did, and the line that tells it, with
// %1 for the file.
struct ActivityWords {
  Activity what;
  Failed failed;
  const char* line;
};
const ActivityWords kActivities[] = {
    {Activity::kReadingLog, Failed::kLog,
     QT_TRANSLATE_NOOP("FailureTexts", "ログ「%1」を読めませんでした。")},
    {Activity::kConvertingLog, Failed::kLog,
     QT_TRANSLATE_NOOP("FailureTexts", "ログ「%1」を変換できませんでした。")},
    {Activity::kMakingOutputFolder, Failed::kLog,
     QT_TRANSLATE_NOOP("FailureTexts",
                       "作成ディレクトリ「%1」を作成できませんでした。")},
    {Activity::kWritingMessage, Failed::kMessageFile,
     QT_TRANSLATE_NOOP("FailureTexts",
                       "メッセージファイル「%1」を書き込めませんでした。")},
    {Activity::kWritingMbox, Failed::kMbox,
     QT_TRANSLATE_NOOP("FailureTexts",
                       "mbox ファイル「%1」を書き込めませんでした。")},
    {Activity::kWritingMaildir, Failed::kMaildir,
     QT_TRANSLATE_NOOP("FailureTexts",
                       "Maildir「%1」に書き込めませんでした。")},
};

// The headline's lines in the order they are shown, with %1 for the count.
struct Headline {
  Failed failed;
  const char* line;
};
const Headline kHeadlines[] = {
    {Failed::kLog,
     QT_TRANSLATE_NOOP("FailureTexts",
                       "変換できなかったログがあります（%1 件）。")},
    {Failed::kMessageFile,
     QT_TRANSLATE_NOOP(
         "FailureTexts",
         "書き込めなかったメッセージファイルがあります（%1 件）。")},
    {Failed::kMbox,
     QT_TRANSLATE_NOOP("FailureTexts",
                       "書き込めなかった mbox ファイルがあります（%1 件）。")},
    {Failed::kMaildir,
     QT_TRANSLATE_NOOP("FailureTexts",
                       "書き込めなかった Maildir があります（%1 件）。")},
};

const ActivityWords& WordsFor(Activity what) {
  for (const ActivityWords& words : kActivities)
    if (words.what == what) return words;
  return kActivities[0];
}

}  // namespace

QString ReasonText(std::string_view reason) {
  const std::string_view not_a_folder = kNotAFolderHasThatName;
  if (reason.ends_with(not_a_folder)) {
    reason.remove_suffix(not_a_folder.size());
    return ReasonText(reason) +
           Translated(QT_TRANSLATE_NOOP(
               "FailureTexts",
               "（フォルダではないものが同じ名前で存在します）"));
  }
  const std::string_view cannot_name = kCannotNameAFolder;
  if (reason.size() > cannot_name.size() && reason.front() == '"' &&
      reason.ends_with(cannot_name)) {
    reason.remove_prefix(1);
    reason.remove_suffix(cannot_name.size());
    return Translated(
               QT_TRANSLATE_NOOP("FailureTexts",
                                 "「%1」は新しいフォルダの名前にできません。"))
        .arg(QString::fromUtf8(reason.data(),
                               static_cast<qsizetype>(reason.size())));
  }
  for (const OwnReason& own : kOwnReasons)
    if (reason == own.reason) return Translated(own.words);
  return QString::fromUtf8(reason.data(),
                           static_cast<qsizetype>(reason.size()));
}

QString FailureLine(const Failure& failure) {
  const QString file =
      QDir::toNativeSeparators(QString::fromStdString(failure.Path));
  return Translated(WordsFor(failure.What).line).arg(file) +
         Translated(QT_TRANSLATE_NOOP("FailureTexts", "理由: %1"))
             .arg(ReasonText(failure.Reason));
}

QString FailuresHeadline(const std::vector<Failure>& failures) {
  QStringList lines;
  for (const Headline& headline : kHeadlines) {
    qsizetype count = 0;
    for (const Failure& failure : failures)
      if (WordsFor(failure.What).failed == headline.failed) ++count;
    if (count > 0) lines << Translated(headline.line).arg(count);
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace plimber
