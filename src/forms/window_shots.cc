// plimber-window-shots: draws the Options and About windows, filled with
// made-up settings, into PNG files for the documentation.
//
//   plimber-window-shots FOLDER
//
// writes FOLDER/screenshot-options.png and FOLDER/screenshot-about.png.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>

#include "forms/frm_about.h"
#include "forms/frm_options.h"

namespace {

// Fills an in-memory settings record, builds both windows on it and passes them one after the
// other to Shoot. Shoot shows a window, has its labels measured and saves its picture only if
// their texts fit. The host here answers with an empty folder and ignores what the Options window
// reports to it. Written paths go to standard output, complaints to standard error.
class ShotHost : public plimber::OptionsHost {
 public:
  QString shownFolder() const override { return {}; }
  void setFolderPath(const QString&) override {}
  void reportSettingsError(const QString&) override {}
};

// Says which labels of `window` cannot show the whole of their text.
bool AllTextShows(const QWidget& window) {
  // A clipped label does not end the loop, so one run names them all.
  bool all = true;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    const QRect room = label->contentsRect();
    const int margins = 2 * label->margin();
    bool fits = true;
    if (label->wordWrap()) {
      // The line break that ends a text shows nothing.
      QString text = label->text();
      while (text.endsWith(QLatin1String("\r\n"))) text.chop(2);
      // The probe copies what affects wrapping, so its height for the label's width is the height
      // the text needs.
      QLabel probe(text);
      probe.setFont(label->font());
      probe.setWordWrap(true);
      probe.setMargin(label->margin());
      probe.setFrameStyle(label->frameStyle());
      fits = probe.heightForWidth(label->width()) <= label->height();
    } else {
      // contentsRect leaves out the frame but not the margin: a margin of 3 takes 6 pixels from
      // both width and height.
      fits = label->fontMetrics().horizontalAdvance(label->text()) <=
                 room.width() - margins &&
             label->fontMetrics().height() <= room.height() - margins;
    }
    if (!fits) {
      std::fprintf(stderr, "plimber-window-shots: %s: text clipped\n",
                   qPrintable(label->objectName()));
      all = false;
    }
  }
  return all;
}

bool Shoot(QWidget& window, const QString& path) {
  window.show();
  // Pending layout and paint events are handled before anything is measured or grabbed.
  QApplication::processEvents();
  if (!AllTextShows(window)) return false;
  // The file name's suffix selects PNG; a folder that does not exist is not created, and saving
  // fails.
  if (!window.grab().save(path)) {
    std::fprintf(stderr, "plimber-window-shots: %s: cannot be written\n",
                 qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: plimber-window-shots FOLDER\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  QTemporaryDir scratch;
  plimber::Program program(nullptr);
  plimber::Settings& s = program.Settings;
  // Nothing is written: the buttons are not pressed.
  s.SettingsPath = scratch.filePath(QStringLiteral("qdv.ini")).toStdString();
  s.DefaultDir = "/home/user/ログ/趣味のフォーラム";
  s.DirNameLength = 3;
  s.EditorCommand = "/usr/bin/mousepad ";
  ShotHost host;
  plimber::FrmOptions options(program, host);
  // Both windows live on the stack, so Qt must not delete them on close.
  options.setAttribute(Qt::WA_DeleteOnClose, false);
  plimber::FrmAbout about([](const QUrl&) {});
  about.setAttribute(Qt::WA_DeleteOnClose, false);
  // If the first picture fails, the second is not attempted.
  const bool ok =
      Shoot(options, out.filePath(QStringLiteral("screenshot-options.png"))) &&
      Shoot(about, out.filePath(QStringLiteral("screenshot-about.png")));
  return ok ? 0 : 1;
}
