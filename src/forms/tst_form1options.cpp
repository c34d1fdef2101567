// The Options and About windows with the real main window as their host:
// the editor choice keeps Label3 current whether the Options window is
// hidden or discarded, "Def_Dir" takes the folder the main window shows,
// and "option" and "version" show the windows without blocking.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <QtTest>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "forms/form1.h"
#include "platform/locations.h"

namespace plimber {

class TestForm1Options : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void chooseEditorWhileOptionsHidden();
  void chooseEditorWhileOptionsDiscarded();
  void defDirTakesTheFolderShown();
  void optionAndVersionDoNotBlock();
  void closingTheMainWindowClosesTheOthers();
  // Qt Test pairs a function with its table by the "_data" suffix, so the two names must change
  // together.
  void optionAndVersionOpenWhereTheSystemPutsThem_data();
  void optionAndVersionOpenWhereTheSystemPutsThem();
  void optionsStartsInTheLengthBox_data();
  void optionsStartsInTheLengthBox();
  void windowsOfAFixedSizeOfferNoMaximize();

 private:
  static QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
  }
  // A failed QVERIFY or QCOMPARE in a helper marks the test as failed but by default returns only
  // from the helper, so the calling test goes on with its next line.
  void writeFile(const QString& path, const QByteArray& bytes);
  // Selects `name` in File1 and chooses it as the editor, answering OK.
  void chooseEditor(const QString& name);
  // Asks for the Options window at each call, so after that window was discarded the label comes
  // from its successor and not from a dead pointer.
  QLabel* optionsLabel(const char* name) {
    return window_->optionsWindow()->findChild<QLabel*>(QLatin1String(name));
  }
  QByteArray settingsFile() const;

  // Declared in order of dependence: destruction runs in reverse, so the window goes before the
  // settings it was built on, and the folder goes last.
  std::unique_ptr<QTemporaryDir> temp_;
  QString logs_;
  QString prog_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<Form1> window_;
};

void TestForm1Options::initTestCase() {
  // Some tests close every visible window; by default that would ask the application to quit while
  // further tests still have to run.
  QApplication::setQuitOnLastWindowClosed(false);
}

void TestForm1Options::init() {
  temp_ = std::make_unique<QTemporaryDir>();
  QVERIFY(temp_->isValid());
  // A name outside ASCII, so the folder passes through the text encoding of the settings file and
  // not merely through plain characters.
  logs_ = temp_->filePath(QStringLiteral("ログ"));
  prog_ = temp_->filePath(QStringLiteral("prog"));
  const QString home = temp_->filePath(QStringLiteral("home"));
  for (const QString& folder : {logs_, logs_ + "/二月", prog_, home})
    QVERIFY(QDir().mkpath(folder));
  // Nothing of the real home folder is looked at.
  qputenv("HOME", home.toLocal8Bit());
  // In place before the window is built; chooseEditor() later looks this name up in File1.
  writeFile(logs_ + "/editor.sh", "#!/bin/sh\n");
  // The folder given here is what Label5 shows in a fresh Options window, and it is the value that
  // "Def_Dir" must replace.
  const std::string text = "[DefaultDir]=" + Native(logs_).toStdString() +
                           "\r\n[DirName]=3\r\n[Editor]=old-editor \r\n\r\n";
  // toStdString() yields UTF-8, which is turned into the file's own encoding here;
  // defDirTakesTheFolderShown() uses the opposite call to read it back.
  const std::string bytes = platform::SettingsTextToFile(text);
  writeFile(prog_ + "/qdv.ini", QByteArray(bytes.data(), bytes.size()));

  Form1Services services;
  // "home" is captured by copy because it is a local of init(), and the function object may be
  // called after init() has returned.
  services.locate_program = [this, home](Settings& s) {
    s.WindowsDir = Native(home).toStdString();
    s.ProgramDir = Native(prog_).toStdString();
  };
  // The same path that was written above, so the window starts from the prepared text and
  // settingsFile() reads what the window saves.
  services.choose_settings_path = [this](Settings& s) {
    s.SettingsPath = Native(prog_ + "/qdv.ini").toStdString();
  };
  // This stub and the next report success without opening or starting anything, so a test run
  // launches no outside program.
  services.open_url = [](const QUrl&) { return true; };
  services.start_process = [](const QString&, const QStringList&, QString*) {
    return true;
  };
  services.beep = [] {};
  settings_ = std::make_unique<Settings>();
  window_ = std::make_unique<Form1>(*settings_, services);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestForm1Options::cleanup() {
  // Explicit order: the window is destroyed while its settings and folder still exist, and the
  // folder is removed once nothing works in it.
  window_.reset();
  settings_.reset();
  temp_.reset();
}

void TestForm1Options::writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // write() returns -1 on error, so comparing with the full size catches both a failure and a
  // short write. The file is closed when "file" goes out of scope.
  QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestForm1Options::settingsFile() const {
  QFile file(prog_ + "/qdv.ini");
  // An unreadable file gives empty bytes, which then fail the caller's comparison of the text.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestForm1Options::chooseEditor(const QString& name) {
  auto* file1 = window_->findChild<QListWidget*>(QStringLiteral("File1"));
  QVERIFY(file1 != nullptr);
  const auto found = file1->findItems(name, Qt::MatchExactly);
  QCOMPARE(found.size(), 1);
  // Any earlier selection is dropped first, so that the named file is the only one selected when
  // ChooseEditor() runs.
  file1->clearSelection();
  found[0]->setSelected(true);
  int asked = 0;
  // ChooseEditor() does not return until its message box is answered, so the answer must come from
  // inside the box's own event loop. A repeating timer still fires there.
  QTimer answer;
  connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Ticks that come before the box is up do nothing; the timer repeats, so a later tick finds
    // it.
    if (box == nullptr || !box->isVisible()) return;
    ++asked;
    box->button(QMessageBox::Ok)->click();
  });
  answer.start(0);
  window_->ChooseEditor();
  // Exactly one question: 0 means that no box appeared, 2 that a second one had to be answered as
  // well.
  QCOMPARE(asked, 1);
}

void TestForm1Options::chooseEditorWhileOptionsHidden() {
  QAction* option = window_->findChild<QAction*>(QStringLiteral("option"));
  QVERIFY(option != nullptr);
  option->trigger();
  QPointer<FrmOptions> options = window_->optionsWindow();
  QVERIFY(options->isVisible());
  // A mark left in the window: finding "7" again at the end shows that the same window came back
  // with its contents, not a rebuilt one.
  options->findChild<QComboBox*>(QStringLiteral("Combo1"))
      ->setEditText(QStringLiteral("7"));
  options->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
  QVERIFY(options->isHidden());

  chooseEditor(QStringLiteral("editor.sh"));
  const QString editor = QString::fromStdString(settings_->EditorCommand);
  QVERIFY(editor.contains(QStringLiteral("editor.sh")));
  // Choosing the editor must neither replace the hidden window nor bring it up.
  QCOMPARE(window_->optionsWindow(), options.data());
  QVERIFY(options->isHidden());
  option->trigger();
  QVERIFY(options->isVisible());
  QCOMPARE(optionsLabel("Label3")->text(),
           QStringLiteral("★★%1★★").arg(editor));
  QCOMPARE(
      options->findChild<QComboBox*>(QStringLiteral("Combo1"))->currentText(),
      QStringLiteral("7"));
}

void TestForm1Options::chooseEditorWhileOptionsDiscarded() {
  QPointer<FrmOptions> options = window_->optionsWindow();
  options->show();
  QVERIFY(options->close());
  // The closed window is deleted through a posted event, which is not delivered until control
  // returns to an event loop. Sending it here makes the QPointer go null before the next check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(options.isNull());

  chooseEditor(QStringLiteral("editor.sh"));
  // Made afresh for the editor's label, and left hidden.
  FrmOptions* fresh = window_->optionsWindow();
  QVERIFY(fresh->isHidden());
  QCOMPARE(optionsLabel("Label3")->text(),
           QStringLiteral("★★%1★★").arg(
               QString::fromStdString(settings_->EditorCommand)));
  // The new window must also carry the default folder from the settings, not just the label that
  // the editor choice touched.
  QCOMPARE(optionsLabel("Label5")->text(),
           QStringLiteral("★★%1★★").arg(Native(logs_)));
}

void TestForm1Options::defDirTakesTheFolderShown() {
  const QString other = Native(logs_ + "/二月");
  // Moves the view to a subfolder while the default stays at the parent, so the two differ before
  // the button is clicked.
  window_->setFolderPath(other);
  QCOMPARE(window_->viewedFolder(), other);
  FrmOptions* options = window_->optionsWindow();
  options->show();
  options->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
  QCOMPARE(optionsLabel("Label5")->text(), QStringLiteral("★★%1★★").arg(other));
  QCOMPARE(window_->viewedFolder(), other);
  const QString file = QString::fromStdString(
      platform::SettingsTextFromFile(settingsFile().toStdString()));
  // The line end belongs to the comparison: it proves that the value stops right after the folder,
  // with nothing added.
  QVERIFY2(file.startsWith(QStringLiteral("[DefaultDir]=") + other + "\r\n"),
           qPrintable(file));
}

void TestForm1Options::optionAndVersionDoNotBlock() {
  for (const char* item : {"option", "version"}) {
    QAction* action = window_->findChild<QAction*>(QLatin1String(item));
    QVERIFY2(action != nullptr, item);
    // If the first action ran a modal loop, trigger() would not return and the second window would
    // never be opened.
    action->trigger();
  }
  QVERIFY(window_->optionsWindow()->isVisible());
  QVERIFY(window_->aboutWindow()->isVisible());
  QVERIFY(!window_->optionsWindow()->isModal());
  QVERIFY(!window_->aboutWindow()->isModal());
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
  QVERIFY(window_->isEnabled());
}

// The Options and About windows are windows of their own: the program still
// ends with the main window.
void TestForm1Options::closingTheMainWindowClosesTheOthers() {
  // Both windows are held through QPointer, which turns null on deletion, so the checks at the end
  // can tell deleted from merely hidden.
  QPointer<FrmOptions> options = window_->optionsWindow();
  QPointer<FrmAbout> about = window_->aboutWindow();
  options->show();
  about->show();
  QVERIFY(window_->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(options.isNull());
  QVERIFY(about.isNull());
}

void TestForm1Options::optionAndVersionOpenWhereTheSystemPutsThem_data() {
  QTest::addColumn<QString>("item");
  QTest::newRow("option") << "option";
  QTest::newRow("version") << "version";
}

// Windows of their own: the system places them, and they stay above the
// main window only while the user keeps them there.
void TestForm1Options::optionAndVersionOpenWhereTheSystemPutsThem() {
  QFETCH(QString, item);
  QAction* action = window_->findChild<QAction*>(item);
  QVERIFY(action != nullptr);
  action->trigger();
  // The casts give both branches one type; the conditional operator finds no common type for two
  // unrelated widget pointers.
  QWidget* shown = item == QLatin1String("option")
                       ? static_cast<QWidget*>(window_->optionsWindow())
                       : static_cast<QWidget*>(window_->aboutWindow());
  QVERIFY(QTest::qWaitForWindowExposed(shown));
  QCOMPARE(shown->parentWidget(), nullptr);
  QCOMPARE(shown->windowType(), Qt::Window);
  QVERIFY(shown->windowHandle() != nullptr);
  // A transient parent would let the window manager keep this window above the main one even
  // without a parent widget, so both links are checked.
  QCOMPARE(shown->windowHandle()->transientParent(), nullptr);
  QVERIFY(!(shown->windowFlags() & Qt::WindowStaysOnTopHint));
  // No place of the program's own: not moved, so not centred over the main
  // window.
  QVERIFY(!shown->testAttribute(Qt::WA_Moved));
  QVERIFY(shown->frameGeometry().center() != window_->frameGeometry().center());
  // The main window can come to the front again.
  window_->activateWindow();
  window_->raise();
  // Activation is granted by the window system some time after the request, hence the repeated
  // check.
  QTRY_COMPARE(QApplication::activeWindow(), window_.get());
  QVERIFY(shown->isVisible());
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    // Under a window manager (the test tst_form1options_openbox): where the
    // two overlap, the screen shows the main window.
    const QRect overlap =
        shown->frameGeometry() &
        QRect(window_->mapToGlobal(QPoint(0, 0)), window_->size());
    // Time for the new stacking order to be applied and repainted before the screen is read.
    QTest::qWait(300);
    if (!overlap.isEmpty()) {
      const QImage screen = window_->screen()
                                ->grabWindow(0, overlap.x(), overlap.y(),
                                             overlap.width(), overlap.height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
      // The same area drawn by the main window itself, as the picture to expect. Only its client
      // area entered the overlap, since grab() does not draw the frame. Both images are brought to
      // RGB32 so that pixels compare in one format.
      const QImage own =
          window_
              ->grab(QRect(window_->mapFromGlobal(overlap.topLeft()),
                           overlap.size()))
              .toImage()
              .convertToFormat(QImage::Format_RGB32);
      QCOMPARE(screen.size(), own.size());
      int differing = 0;
      for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
          differing += screen.pixel(x, y) != own.pixel(x, y);
      // Fewer than 5% of the pixels may differ. In an overlap of 100 by 100, 499 differing pixels
      // pass (9980 < 10000) and 500 fail.
      QVERIFY2(differing * 20 < own.width() * own.height(),
               qPrintable(QString::number(differing)));
    }
  }
}

void TestForm1Options::optionsStartsInTheLengthBox_data() {
  QTest::addColumn<bool>("toolBar");
  QTest::newRow("option") << false;
  QTest::newRow("tool bar") << true;
}

// However the user opens it, the Options window takes the keys, in its
// length box; and again after "set" has hidden it.
void TestForm1Options::optionsStartsInTheLengthBox() {
  QFETCH(bool, toolBar);
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  // The QVERIFY inside returns from the lambda alone; the loop below would then go on to its wait
  // for the Options window.
  auto open = [&] {
    if (!toolBar) {
      window_->findChild<QAction*>(QStringLiteral("option"))->trigger();
      return;
    }
    auto* bar = window_->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    QAction* button =
        window_->findChild<QAction*>(QStringLiteral("Toolbar1_opt"));
    QVERIFY(bar != nullptr && button != nullptr);
    QTest::mouseClick(bar->widgetForAction(button), Qt::LeftButton);
  };
  // Fetched once for both rounds, which holds because "set" hides the window and does not delete
  // it.
  FrmOptions* options = window_->optionsWindow();
  auto* length = options->findChild<QComboBox*>(QStringLiteral("Combo1"));
  for (int time = 0; time < 2; ++time) {
    open();
    QVERIFY(QTest::qWaitForWindowActive(options));
    // An editable combo box can hand the focus to the line edit inside it, so a focused child
    // counts too. With no focus widget at all, both halves are false and the check is retried.
    QTRY_VERIFY(QApplication::focusWidget() == length ||
                length->isAncestorOf(QApplication::focusWidget()));
    // Tab to "set", whose Enter hides the window.
    auto* set = options->findChild<QPushButton*>(QStringLiteral("cmdOK"));
    set->setFocus(Qt::TabFocusReason);
    QTest::keyClick(set, Qt::Key_Return);
    QVERIFY(!options->isVisible());
    // Back to the main window, so the second round again has to take the keys away from it.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }
}

// The main and Options windows have a fixed size by design, and the About
// window's texts stand on a fixed picture: none offers to maximize, as a
// fixed dialog of Windows has no maximize box. Under a window manager
// (tst_form1options_openbox) the manager is asked whether it allows it.
void TestForm1Options::windowsOfAFixedSizeOfferNoMaximize() {
  const QList<QWidget*> windows = {window_.get(), window_->optionsWindow(),
                                   window_->aboutWindow()};
  for (QWidget* shown : windows) {
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    const QString name = shown->metaObject()->className();
    QVERIFY2(!(shown->windowFlags() & Qt::WindowMaximizeButtonHint),
             qPrintable(name));
    QVERIFY2(!(shown->windowFlags() & Qt::WindowMinimizeButtonHint),
             qPrintable(name));
    // Equal limits leave no room to resize, whatever the window flags say.
    QCOMPARE(shown->minimumSize(), shown->maximumSize());
#ifdef Q_OS_WIN
    // No maximize box and no sizing border.
    const LONG_PTR style =
        GetWindowLongPtrW(reinterpret_cast<HWND>(shown->winId()), GWL_STYLE);
    QVERIFY2(!(style & WS_MAXIMIZEBOX), qPrintable(name));
    QVERIFY2(!(style & WS_THICKFRAME), qPrintable(name));
#endif
    if (QGuiApplication::platformName() == QLatin1String("xcb") &&
        qEnvironmentVariableIsSet("PLIMBER_WINDOW_MANAGER")) {
      // What the window manager lets the user do with the window.
      QStringList allowed;
      // The manager fills in this property in its own time, so xprop is run afresh until the list
      // contains the close action, for up to 10 seconds. Without that wait, a list still empty
      // would pass the checks below.
      QTRY_VERIFY_WITH_TIMEOUT(
          [&] {
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"),
                        {QStringLiteral("-id"), QString::number(shown->winId()),
                         QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
            xprop.waitForFinished(10000);
            const QString out =
                QString::fromLatin1(xprop.readAllStandardOutput());
            // "NAME(ATOM) = A, B" followed by a line end becomes "NAME(ATOM)", "A", "B"; the
            // entries can then be compared as whole names.
            allowed = out.split(QRegularExpression(QStringLiteral("[ ,=\\n]+")),
                                Qt::SkipEmptyParts);
            return allowed.contains(QStringLiteral("_NET_WM_ACTION_CLOSE"));
          }(),
          10000);
      for (const char* action :
           {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
            "_NET_WM_ACTION_RESIZE"})
        QVERIFY2(!allowed.contains(QLatin1String(action)),
                 qPrintable(name + ": " + allowed.join(' ')));
    }
  }
}

}  // namespace plimber

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(plimber::TestForm1Options)
#include "tst_form1options.moc"
