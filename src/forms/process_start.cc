/*
 * Starts another program detached, and when that fails works out a Japanese sentence that tells
 * the user why. A command line is split into words and given a path as its last argument, then
 * goes to the start function the caller supplies. StartDetached asks for a reason only after the
 * start has failed, by looking at the file the program name leads to. Failures come back as false
 * with the text in *error, which a successful StartDetached leaves untouched.
 */
#include "forms/process_start.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <string>
#include <vector>

#include "platform/command_line.h"

namespace plimber {
namespace {

// The context must be the one the QT_TRANSLATE_NOOP marks use, or the lookup misses and the
// Japanese source text comes back as it is.
QString Translated(const char* text) {
  return QCoreApplication::translate("ProcessStart", text);
}

// Whether `program` names its folder, or is left to the search path.
bool NamesItsFolder(const QString& program) {
#ifdef Q_OS_WIN
  return program.contains(QLatin1Char('/')) ||
         program.contains(QLatin1Char('\\')) ||
         program.contains(QLatin1Char(':'));
#else
  return program.contains(QLatin1Char('/'));
#endif
}

// The file the system takes `program` for: itself when it names its
// folder, else the first of that name on the search path, one that may be
// run before one that may not. Empty when there is none.
QString FileToStart(const QString& program) {
  if (NamesItsFolder(program)) {
#ifdef Q_OS_WIN
    // A name without an extension is tried with ".exe".
    const QString exe = program + QStringLiteral(".exe");
    if (!QFileInfo::exists(program) && QFileInfo(program).suffix().isEmpty() &&
        QFileInfo::exists(exe))
      return exe;
#endif
    return QFileInfo::exists(program) ? program : QString();
  }
  QString found = QStandardPaths::findExecutable(program);
  if (!found.isEmpty()) return found;
  // Reached when no executable of that name was found: a plain existence test now finds a file
  // without run permission, so that the user hears of the permission and not of a missing program.
  const QStringList folders = qEnvironmentVariable("PATH").split(
      QDir::listSeparator(), Qt::SkipEmptyParts);
  for (const QString& folder : folders) {
    QString candidate = QDir(folder).filePath(program);
    if (QFileInfo::exists(candidate)) return candidate;
  }
  return QString();
}

// Whether the file starts as a program the system runs does; true when
// that cannot be read.
bool LooksLikeAProgram(const QString& file) {
  QFile opened(file);
  if (!opened.open(QIODevice::ReadOnly)) return true;
  const QByteArray start = opened.read(4);
#ifdef Q_OS_WIN
  const QString suffix = QFileInfo(file).suffix().toLower();
  return start.startsWith("MZ") || suffix == QLatin1String("bat") ||
         suffix == QLatin1String("cmd") || suffix == QLatin1String("com");
#else
  // The literal is in two pieces because the hex escape would otherwise take the "E" as a further
  // digit. A file shorter than four bytes simply fails to match.
  return start.startsWith("#!") || start == QByteArray(
                                                "\x7f"
                                                "ELF");
#endif
}

// What a command that does not split lacks.
struct SplitReason {
  // Compared by content with the reason SplitCommand gives; `words` stays untranslated here and is
  // looked up when the error is reported.
  const char* reason;
  const char* words;
};
const SplitReason kSplitReasons[] = {
    {platform::kDoubleQuoteNotClosed,
     QT_TRANSLATE_NOOP("ProcessStart",
                       "コマンドの二重引用符（\"）が閉じていません。")},
    {platform::kSingleQuoteNotClosed,
     QT_TRANSLATE_NOOP("ProcessStart",
                       "コマンドの引用符（'）が閉じていません。")},
    {platform::kEndsWithBackslash,
     QT_TRANSLATE_NOOP("ProcessStart",
                       "コマンドがバックスラッシュ（\\）で終わっています。")},
};

}  // namespace

// The checks go from missing to folder to permission to content, and the first that applies gives
// the sentence. If all pass, the general sentence at the end is used.
QString StartFailureReason(const QString& program) {
  const QString named = QDir::toNativeSeparators(program);
  const QString file = FileToStart(program);
  if (file.isEmpty()) {
    return Translated(QT_TRANSLATE_NOOP("ProcessStart",
                                        "プログラム「%1」が見つかりません。"))
        .arg(named);
  }
  const QFileInfo info(file);
  // Must come before the permission check: folders usually carry the execute bit on Unix and would
  // pass it.
  if (info.isDir()) {
    return Translated(QT_TRANSLATE_NOOP(
                          "ProcessStart",
                          "「%1」はフォルダで、プログラムではありません。"))
        .arg(named);
  }
#ifdef Q_OS_WIN
  // Windows reads a program to start it.
  const bool allowed = QFile(file).open(QIODevice::ReadOnly);
#else
  const bool allowed = info.isExecutable();
#endif
  if (!allowed) {
    return Translated(QT_TRANSLATE_NOOP(
                          "ProcessStart",
                          "プログラム「%1」の実行が許可されていません。"))
        .arg(named);
  }
  if (!LooksLikeAProgram(file)) {
    return Translated(QT_TRANSLATE_NOOP("ProcessStart",
                                        "「%1」はプログラムではありません。"))
        .arg(named);
  }
  return Translated(
             QT_TRANSLATE_NOOP("ProcessStart",
                               "プログラム「%1」を起動できませんでした。"))
      .arg(named);
}

bool StartDetached(const QString& program, const QStringList& arguments,
                   QString* error) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  // The started program reads end of file at once instead of sharing this program's standard
  // input.
  process.setStandardInputFile(QProcess::nullDevice());
  if (process.startDetached()) return true;
  *error = StartFailureReason(program);
  return false;
}

// With the command "edit -w" and the path "/a b.eml", `start` gets "edit" and the arguments "-w"
// and "/a b.eml". The path is added after the splitting, so its blanks and quotes need no
// escaping.
bool StartCommandWithPath(const StartProcessFunction& start,
                          const QString& command, const QString& path,
                          QString* error) {
  std::vector<std::string> words;
  std::string reason;
  if (!platform::SplitCommand(command.toStdString(), &words, &reason)) {
    *error = Translated(
        QT_TRANSLATE_NOOP("ProcessStart", "コマンドを読み取れませんでした。"));
    // A reason not in the table keeps the general sentence set just before.
    for (const SplitReason& known : kSplitReasons)
      if (reason == known.reason) *error = Translated(known.words);
    return false;
  }
  // The emptiness of the list is tested first, since front() needs at least one word.
  if (words.empty() || words.front().empty()) {
    *error = Translated(
        QT_TRANSLATE_NOOP("ProcessStart", "エディタが指定されていません。"));
    return false;
  }
  QStringList arguments;
  for (size_t i = 1; i < words.size(); ++i)
    arguments << QString::fromStdString(words[i]);
  arguments << path;
  return start(QString::fromStdString(words.front()), arguments, error);
}

}  // namespace plimber
