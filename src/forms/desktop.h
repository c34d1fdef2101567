// The desktop's "open" action on a file or link, behind a function that
// tests can replace with a stand-in.
#ifndef PLIMBER_FORMS_DESKTOP_H_
#define PLIMBER_FORMS_DESKTOP_H_

#include <QUrl>
#include <functional>

namespace plimber {

using OpenUrlFunction = std::function<void(const QUrl&)>;

// Hands the link to the desktop (QDesktopServices); the outcome is not
// examined.
void OpenWithDesktop(const QUrl& url);

}  // namespace plimber

#endif  // PLIMBER_FORMS_DESKTOP_H_
