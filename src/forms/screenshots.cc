#include "forms/screenshots.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <QListWidget>

#include "convert/log_conversion.h"
#include "forms/folder_views.h"
#include "forms/form1.h"

namespace plimber {
namespace {

// Lets the window system map, place and draw `widget`.
void Settle(QWidget& widget) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 500 ||
         (!widget.windowHandle()->isExposed() && waited.elapsed() < 5000)) {
    QApplication::processEvents();
    QThread::msleep(10);
  }
}

// The window as the user sees it on the screen, with the frame and title
// the window manager gives it; the window's own picture where the screen
// cannot be read.
QPixmap Picture(QWidget& widget) {
  const QRect frame = widget.frameGeometry();
  if (QScreen* screen = widget.screen()) {
    QPixmap shot = screen->grabWindow(0, frame.x(), frame.y(), frame.width(),
                                      frame.height());
    if (!shot.isNull() && frame != widget.geometry()) return shot;
  }
  return widget.grab();
}

bool Save(QWidget& widget, const QString& path, QString* error) {
  Settle(widget);
  if (Picture(widget).save(path, "PNG")) return true;
  *error = QDir::toNativeSeparators(path) + QStringLiteral(": cannot write");
  return false;
}

bool Shoot(QWidget& widget, const QString& path, QString* error) {
  widget.show();
  widget.raise();
  widget.activateWindow();
  return Save(widget, path, error);
}

// The question is asked as a run asks it; the picture is taken while it
// waits for its answer, and closing it answers Cancel.
bool ShootStartQuestion(Form1& window, const Settings& settings,
                        const QString& path, QString* error) {
  const auto* files = window.findChild<QListWidget*>(QStringLiteral("File1"));
  const std::string name = files != nullptr && files->count() > 0
                               ? files->item(0)->text().toStdString()
                               : std::string();
  const auto* shown = window.findChild<FolderLabel*>(QStringLiteral("Label1"));
  const std::string folder =
      shown != nullptr ? shown->caption().toStdString() : std::string();
  bool saved = false;
  QTimer shoot;
  shoot.setSingleShot(true);
  QObject::connect(&shoot, &QTimer::timeout, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr) return;
    saved = Save(*box, path, error);
    box->close();
  });
  shoot.start(0);
  window.Ask({RunQuestion::Kind::kStart, name,
              OutputFolderFor(folder, name, settings.DirNameLength), false});
  if (!saved && error->isEmpty())
    *error = QDir::toNativeSeparators(path) + QStringLiteral(": no question");
  return saved;
}

}  // namespace

bool WriteScreenshots(Form1& window, const Settings& settings,
                      const QString& folder, QString* error) {
  // Each picture is taken with its window in front, the ones before it
  // left open where the system put them.
  const QDir out(folder);
  return Shoot(window, out.filePath(QStringLiteral("screenshot-main.png")),
               error) &&
         Shoot(*window.optionsWindow(),
               out.filePath(QStringLiteral("screenshot-options.png")), error) &&
         Shoot(*window.aboutWindow(),
               out.filePath(QStringLiteral("screenshot-about.png")), error) &&
         ShootStartQuestion(
             window, settings,
             out.filePath(QStringLiteral("screenshot-question.png")), error);
}

}  // namespace plimber
