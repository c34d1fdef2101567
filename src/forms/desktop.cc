/*
 * Has the signature of OpenUrlFunction, so it can serve as one.
 */
#include "forms/desktop.h"

#include <QDesktopServices>

namespace plimber {

bool OpenWithDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace plimber
