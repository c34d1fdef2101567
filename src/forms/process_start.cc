#include "forms/process_start.h"

#include <QProcess>
#include <string>
#include <vector>

#include "platform/command_line.h"

namespace plimber {

bool StartDetached(const QString& program, const QStringList& arguments,
                   QString* error) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  if (process.startDetached()) return true;
  *error = process.errorString();
  return false;
}

bool StartCommandWithPath(const StartProcessFunction& start,
                          const QString& command, const QString& path,
                          QString* error) {
  std::vector<std::string> words;
  std::string reason;
  if (!platform::SplitCommand(command.toStdString(), &words, &reason)) {
    *error = QString::fromStdString(reason);
    return false;
  }
  if (words.empty() || words.front().empty()) {
    *error = QStringLiteral("no editor has been chosen");
    return false;
  }
  QStringList arguments;
  for (size_t i = 1; i < words.size(); ++i)
    arguments << QString::fromStdString(words[i]);
  arguments << path;
  return start(QString::fromStdString(words.front()), arguments, error);
}

}  // namespace plimber
