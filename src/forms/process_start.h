// Starting an editor: the command from the settings is split into a program
// and its arguments and started directly, never through a shell. Why a
// start failed is told in the window's words.
#ifndef PLIMBER_FORMS_PROCESS_START_H_
#define PLIMBER_FORMS_PROCESS_START_H_

#include <QString>
#include <QStringList>
#include <functional>

namespace plimber {

// Starts `program` with `arguments` as a process of its own, without
// waiting for it. Returns false, with the reason in *error, when it cannot
// be started.
using StartProcessFunction = std::function<bool(
    const QString& program, const QStringList& arguments, QString* error)>;

// The system's start; the reason is StartFailureReason's.
bool StartDetached(const QString& program, const QStringList& arguments,
                   QString* error);

// Why `program` could not be started, in Japanese, naming it: it is not
// there (nor on the search path), it may not be run, it is a folder, or it
// is not a program. Found out from the file itself, as the system's start
// does not tell.
QString StartFailureReason(const QString& program);

// Starts `command` (program and leading arguments, split by the system's
// command-line rules) with `path` appended as one further argument.
// Returns false, with the reason in Japanese in *error, when the command is
// empty or malformed or the program cannot be started.
bool StartCommandWithPath(const StartProcessFunction& start,
                          const QString& command, const QString& path,
                          QString* error);

}  // namespace plimber

#endif  // PLIMBER_FORMS_PROCESS_START_H_
