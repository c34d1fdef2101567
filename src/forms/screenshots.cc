#include "forms/screenshots.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <vector>

#include "convert/failure.h"
#include "convert/log_conversion.h"
#include "forms/folder_views.h"
#include "forms/form1.h"
#include "platform/command_line.h"
#include "platform/path.h"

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

bool SaveNow(QWidget& widget, const QString& path, QString* error) {
  if (Picture(widget).save(path, "PNG")) return true;
  *error = QDir::toNativeSeparators(path) + QStringLiteral(": cannot write");
  return false;
}

bool Save(QWidget& widget, const QString& path, QString* error) {
  Settle(widget);
  return SaveNow(widget, path, error);
}

bool Shoot(QWidget& widget, const QString& path, QString* error) {
  widget.show();
  widget.raise();
  widget.activateWindow();
  return Save(widget, path, error);
}

// A box as `open` brings it up; the picture is taken while it waits for
// its answer, and closing it answers Cancel. All of it happens in the box's
// own event loop, from timers: a loop of events run inside that one would
// leave it asleep under Wine once the box is closed.
bool ShootBox(const std::function<void()>& open, const QString& path,
              QString* error) {
  bool saved = false;
  QPointer<QWidget> box;
  QElapsedTimer waited;
  waited.start();
  QElapsedTimer shown;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (box == nullptr) {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal != nullptr && modal->isVisible()) {
        box = modal;
        shown.start();
      } else if (waited.elapsed() > 30000) {
        look.stop();  // a box that never comes
      }
      return;
    }
    // Mapped, placed and drawn, as Settle waits for a window.
    if (shown.elapsed() < 500 ||
        (!box->windowHandle()->isExposed() && shown.elapsed() < 5000))
      return;
    look.stop();
    saved = SaveNow(*box, path, error);
    box->close();
  });
  look.start(20);
  open();
  if (!saved && error->isEmpty())
    *error = QDir::toNativeSeparators(path) + QStringLiteral(": no box");
  return saved;
}

// The question is asked as a run asks it.
bool ShootStartQuestion(Form1& window, const Settings& settings,
                        const QString& path, QString* error) {
  const auto* files = window.findChild<QListWidget*>(QStringLiteral("File1"));
  const std::string name = files != nullptr && files->count() > 0
                               ? files->item(0)->text().toStdString()
                               : std::string();
  const std::string folder = window.viewedFolder().toStdString();
  return ShootBox(
      [&] {
        window.Ask({RunQuestion::Kind::kStart, name,
                    OutputFolderFor(folder, name, settings.DirNameLength),
                    false});
      },
      path, error);
}

// The box at the end of a run that could not convert one log and could
// not write many message files of another.
bool ShootFailures(Form1& window, const QString& path, QString* error) {
  const std::string folder = window.viewedFolder().toStdString();
  std::vector<Failure> failures;
  Failure log;
  log.What = Step::kMakingOutputFolder;
  log.Path = platform::JoinPath(folder, "gar");
  log.Why = Reason::kNotAFolderInTheWay;
  log.SystemText = "File exists";
  for (int i = 1; i <= 188; ++i) {
    Failure file;
    file.What = Step::kWritingMessage;
    file.Path = platform::JoinPath(
        platform::JoinPath(folder, "tra"),
        QStringLiteral("%1.eml").arg(i, 5, 10, QChar('0')).toStdString());
    file.SystemText = "Permission denied";
    failures.push_back(std::move(file));
  }
  failures.push_back(std::move(log));
  return ShootBox([&] { window.reportFailures(failures); }, path, error);
}

// "edit" on the first file with an editor that is not there: one the user
// chose once, in a folder beside the settings file, and took away since.
bool ShootEditorFailure(Form1& window, Settings& preferences,
                        const QString& path, QString* error) {
  const std::string editor = preferences.EditorCommand;
  const std::string& settings = preferences.SettingsPath;
  const size_t cut = platform::LastSeparator(settings);
#ifdef Q_OS_WIN
  constexpr char kName[] = "editor.exe";
#else
  constexpr char kName[] = "editor";
#endif
  preferences.EditorCommand =
      platform::QuoteForCommand(platform::JoinPath(
          platform::JoinPath(
              cut == std::string::npos ? "." : settings.substr(0, cut),
              "エディタ"),
          kName)) +
      " ";
  QListWidget* files = window.findChild<QListWidget*>(QStringLiteral("File1"));
  if (files != nullptr && files->count() > 0) {
    files->clearSelection();
    files->item(0)->setSelected(true);
  }
  const bool shot = ShootBox([&] { window.OpenInEditor(); }, path, error);
  preferences.EditorCommand = editor;
  return shot;
}

}  // namespace

bool WriteScreenshots(Form1& window, Settings& settings, const QString& folder,
                      QString* error) {
  // Each picture is taken with its window in front, the ones before it
  // left open where the system put them.
  const QDir out(folder);
  QAction* help = window.findChild<QAction*>(QStringLiteral("helphtml"));
  return Shoot(window, out.filePath(QStringLiteral("screenshot-main.png")),
               error) &&
         Shoot(*window.optionsWindow(),
               out.filePath(QStringLiteral("screenshot-options.png")), error) &&
         Shoot(*window.aboutWindow(),
               out.filePath(QStringLiteral("screenshot-about.png")), error) &&
         ShootStartQuestion(
             window, settings,
             out.filePath(QStringLiteral("screenshot-question.png")), error) &&
         ShootFailures(window,
                       out.filePath(QStringLiteral("screenshot-failures.png")),
                       error) &&
         ShootEditorFailure(
             window, settings,
             out.filePath(QStringLiteral("screenshot-editor.png")), error) &&
         (help == nullptr ||
          ShootBox([help] { help->trigger(); },
                   out.filePath(QStringLiteral("screenshot-help.png")), error));
}

}  // namespace plimber
