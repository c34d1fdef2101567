#include "forms/screenshots.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include "forms/form1.h"

namespace plimber {
namespace {

bool Shoot(QWidget& widget, const QString& path, QString* error) {
  widget.show();
  QApplication::processEvents();
  if (widget.grab().save(path, "PNG")) return true;
  *error = QDir::toNativeSeparators(path) + QStringLiteral(": cannot write");
  return false;
}

}  // namespace

bool WriteScreenshots(Form1& window, const QString& folder, QString* error) {
  const QDir out(folder);
  return Shoot(window, out.filePath(QStringLiteral("screenshot-main.png")),
               error) &&
         Shoot(*window.optionsWindow(),
               out.filePath(QStringLiteral("screenshot-options.png")), error) &&
         Shoot(*window.aboutWindow(),
               out.filePath(QStringLiteral("screenshot-about.png")), error);
}

}  // namespace plimber
