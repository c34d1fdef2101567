// The desktop's "open" action on a file or link, behind a function that
// tests can replace with a stand-in.
#ifndef PLIMBER_FORMS_DESKTOP_H_
#define PLIMBER_FORMS_DESKTOP_H_

#include <QUrl>
#include <functional>

namespace plimber {

// Returns false when the system has nothing that opens the link.
using OpenUrlFunction = std::function<bool(const QUrl&)>;

// Hands the link to the desktop (QDesktopServices). True once a program
// has taken it; what that program makes of it is not known.
bool OpenWithDesktop(const QUrl& url);

}  // namespace plimber

#endif  // PLIMBER_FORMS_DESKTOP_H_
