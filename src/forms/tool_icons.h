// The six tool-bar pictures and the window icon.
#ifndef PLIMBER_FORMS_TOOL_ICONS_H_
#define PLIMBER_FORMS_TOOL_ICONS_H_

#include <QIcon>
#include <QString>

namespace plimber {

// The icon file `file_name` ("end.ico", ...) from the current working
// folder, so that a user can put pictures of their own there; when it is
// missing or cannot be read, the copy built into the program.
QIcon LoadToolIcon(const QString& file_name);

// The program's own icon.
QIcon WindowIcon();

}  // namespace plimber

#endif  // PLIMBER_FORMS_TOOL_ICONS_H_
