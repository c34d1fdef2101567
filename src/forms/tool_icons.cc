/*
 * Loads icon files, falling back to Qt resources when a file gives no picture.
 */
#include "forms/tool_icons.h"

#include <QFileInfo>

namespace plimber {

QIcon LoadToolIcon(const QString& file_name) {
  if (QFileInfo(file_name).isFile()) {
    QIcon icon(file_name);
    // A QIcon made from an unreadable file is not null; the empty size list shows the failure.
    if (!icon.availableSizes().isEmpty()) return icon;
  }
  return QIcon(QStringLiteral(":/icons/") + file_name);
}

QIcon WindowIcon() {
  QIcon icon(QStringLiteral(":/icons/plimber.ico"));
  icon.addFile(QStringLiteral(":/icons/plimber.png"));
  return icon;
}

}  // namespace plimber
