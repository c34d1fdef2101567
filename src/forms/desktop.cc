#include "forms/desktop.h"

#include <QDesktopServices>

namespace plimber {

void OpenWithDesktop(const QUrl& url) { QDesktopServices::openUrl(url); }

}  // namespace plimber
