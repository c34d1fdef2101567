// The main window driven as a user would: its controls, tool bar, menus,
// runs with their message boxes answered, and the editor commands.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSet>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "convert/failure.h"
#include "convert/outputs.h"
#include "forms/form1.h"
#include "forms/japanese_lines.h"
#include "forms/question_texts.h"
#include "platform/command_line.h"
#include "platform/file.h"
#include "platform/locations.h"

namespace plimber {
namespace {

// Answers the message boxes that come up, in order, and records them. An
// answer of NoButton closes the box with its close box instead.
class BoxAnswers : public QObject {
 public:
  struct Box {
    QString title;
    // Its text without the line breaks the box makes, and as drawn; the
    // text of its details.
    QString text;
    QString shown;
    QString details;
    // Whether it stood in front of the main window, on screen already.
    bool overShownWindow;
  };

  // The timer is what gets into a box: opening one blocks the caller in the box's own event loop,
  // where timers still fire. A BoxAnswers must therefore exist before the action that opens the
  // box, and before makeWindow when the box comes at start-up.
  explicit BoxAnswers(QList<QMessageBox::StandardButton> answers)
      : answers_(std::move(answers)) {
    connect(&timer_, &QTimer::timeout, this, &BoxAnswers::answer);
    timer_.start(5);
  }

  // In the order they came up, the unexpected ones included, so that comparing titles() also shows
  // a box too many.
  QList<Box> boxes;
  QStringList titles() const {
    QStringList result;
    for (const Box& box : boxes) result << box.title;
    return result;
  }
  // True once the planned answers are used up, each on a box that had the button, and no further
  // box came. With an empty list of answers it is true from the start, until a box appears.
  bool allAnswered() const { return answers_.isEmpty() && unexpected_ == 0; }

 private:
  // Deals with at most one box per tick. A box that is not shown yet, or that has been answered
  // already, is not visible and is passed over, so it is not recorded a second time; modal widgets
  // other than message boxes are left alone.
  void answer() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    const QWidget* owner = box->parentWidget();
    // Recorded before the answer is given, as the click below ends the box and it may be gone
    // afterwards. Tests mostly compare the joined text, which does not depend on where the box
    // broke its lines.
    boxes << Box{box->windowTitle(), QString(box->text()).remove(kLineBreak),
                 box->text(), box->detailedText(),
                 owner != nullptr && owner->isVisible() &&
                     owner->windowHandle() != nullptr &&
                     owner->windowHandle()->isExposed()};
    // No answer is planned for this box. It is closed all the same, since an open modal box would
    // keep the test waiting, and the count makes allAnswered() false.
    if (answers_.isEmpty()) {
      ++unexpected_;
      box->close();
      return;
    }
    const QMessageBox::StandardButton answer = answers_.takeFirst();
    if (answer == QMessageBox::NoButton) {
      box->close();
      return;
    }
    QAbstractButton* button = box->button(answer);
    // The box lacks the planned button. The answer is used up and the box closed, so the test does
    // not hang, and the mismatch is counted for allAnswered().
    if (button == nullptr) {
      ++unexpected_;
      box->close();
      return;
    }
    button->click();
  }

  QList<QMessageBox::StandardButton> answers_;
  // Boxes that came without a planned answer or without the button asked for; one is enough to
  // make allAnswered() false for good.
  int unexpected_ = 0;
  QTimer timer_;
};

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

// A file that cannot be opened gives the same empty bytes as an empty file, so a test that depends
// on the difference has to check for the file itself.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below `folder` by its path there, with its bytes.
QMap<QString, QByteArray> FilesBelow(const QString& folder) {
  // The map sorts by relative path, so two folders with the same content compare equal wherever
  // they lie and in whatever order the system lists their files.
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files.insert(QDir(folder).relativeFilePath(path), ReadAll(path));
  }
  return files;
}

// Names only, sorted, and not from subfolders. A folder called 00998.eml is not counted, as only
// files are listed, and a missing folder gives an empty list.
QStringList EmlFiles(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.eml")}, QDir::Files,
                                QDir::Name);
}

// A file name full of shell syntax. Windows names cannot hold '"'; there
// the command interpreter's own characters stand in for it.
#ifdef Q_OS_WIN
const char kShellName[] = "a b;$(touch pwned)'q` &^%PATH%!.log";
#else
// A shell that saw this name would run "touch pwned"; openInEditorPassesThePathAsOneArgument looks
// for the file that would leave behind.
const char kShellName[] = "a b;$(touch pwned)'\"q` &.log";
#endif

}  // namespace

// Qt Test calls init and cleanup around every test function, once for each row of its data
// function, so each row starts with a new temporary folder and no window. A test first prepares
// files, settings and the switches real_start_ and jobs_, then calls makeWindow, and then acts
// through select, trigger, clickButton or mouse and key events. What the window asks of the system
// is collected in opened_, started_ and beeps_.
class TestForm1 : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void controlsAtTheirPlaces_data();
  void controlsAtTheirPlaces();
  void captionsAndTips_data();
  void captionsAndTips();
  void menuCaptionsInOrder();
  void menusOpenFromTheMenuBar();
  void keysReachTheMenuBar_data();
  void keysReachTheMenuBar();
  void selectionKeepsItsColourWithoutTheFocus();
  void lengthBoxFollowsItsText();
  void startUpOpensTheDefaultFolder();
  void startUpFallsBackToHome();
  void settingsProblemsAreTold_data();
  void settingsProblemsAreTold();
  void toolBarHasItsThirteenEntries();
  void toolBarDispatch_data();
  void toolBarDispatch();
  void questionBoxesHoldTheirTexts_data();
  void questionBoxesHoldTheirTexts();
  void runFromMenuInSemiAuto();
  void runFromStartButtonInFullAuto();
  void runTakesEntriesPastPosition999();
  void aLengthNoRunCanUseStartsNoRun();
  void runTakesCodePageAndLayoutFromSettings();
  void closingAQuestionCountsAsCancel();
  void runReportsItsFailuresTogether();
  void theFailureBoxLeadsWithTheLogsThatFailed();
  void failuresAreToldInJapanese_data();
  void failuresAreToldInJapanese();
  void driveThatCannotBeReadIsRefused();
  void chooseEditor_data();
  void chooseEditor();
  void openInEditorStartsOneEditorPerSelectedFile();
  void openInEditorPassesThePathAsOneArgument();
  void theDefaultEditorIsOneTheSystemHas();
  void openInEditorReportsAnEditorThatCannotStart_data();
  void openInEditorReportsAnEditorThatCannotStart();
  void helpPage_data();
  void helpPage();
  void statusReset_data();
  void statusReset();
  void check1TogglesFullAuto();
  void workersChangeNothingTheUserSees_data();
  void workersChangeNothingTheUserSees();
  void windowHandlesEventsWhileARunGoes();
  void closingDuringARunWaitsForItsEnd();

 private:
  bool makeWindow();
  // Logs with shared and distinct folders, repeats and two files that are
  // not logs, in `folder`.
  void writeMixedLogs(const QString& folder);
  // The window in Full Auto mode with 4 workers and three logs selected,
  // the middle one long enough (999 messages, its own folder "lon") to
  // keep the run busy for a while.
  void makeWindowForLongRun();
  void writeSettings(const QString& default_dir, const QString& editor,
                     const std::string& more_lines = "");
  void writeFile(const QString& path, const QByteArray& bytes);
  void copySamples();
  void select(const QStringList& names);
  void clickButton(const QString& key);
  void trigger(const char* action);
  // Finds a descendant of the window by its object name. The result is null when there is none or
  // when it is not a T, so T must be the object's class or a base of it. Valid only after
  // makeWindow.
  template <typename T>
  T* control(const char* name) {
    return window_->findChild<T*>(QLatin1String(name));
  }

  // Owns the folder that holds the three below; resetting it deletes them with everything in them.
  std::unique_ptr<QTemporaryDir> temp_;
  // The default folder of the settings that init writes, where tests put their logs. prog_ holds
  // the settings file and the help page, and home_ is what init sets HOME to.
  QString logs_;
  QString prog_;
  QString home_;
  // The window reads and writes these settings, so they are declared before it: members are
  // destroyed in reverse order, and the window goes first.
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<Form1> window_;
  // When true, makeWindow passes no start_process and programs are started for real. Otherwise a
  // start is only noted in started_ and reported as successful. Set it before makeWindow.
  bool real_start_ = false;
  // Whether the system has a program that opens a page.
  bool opener_ = true;
  QList<QUrl> opened_;
  // One entry for each start: the program followed by its arguments, so that last() is the file to
  // open.
  QList<QStringList> started_;
  int beeps_ = 0;
  int jobs_ = 0;  // the workers of a Full Auto run; 0: the window's own
};

// Tests close the main window and go on using the event loop; without this, closing the last
// window would tell the application to quit.
void TestForm1::initTestCase() {
  QApplication::setQuitOnLastWindowClosed(false);
}

void TestForm1::init() {
  temp_ = std::make_unique<QTemporaryDir>();
  QVERIFY(temp_->isValid());
  logs_ = temp_->filePath(QStringLiteral("logs"));
  prog_ = temp_->filePath(QStringLiteral("prog"));
  home_ = temp_->filePath(QStringLiteral("home"));
  for (const QString& folder : {logs_, prog_, home_})
    QVERIFY(QDir().mkpath(folder));
  // Nothing of the real home folder is looked at.
  qputenv("HOME", home_.toLocal8Bit());
  // The page that the "dev" button opens in toolBarDispatch. helpPage removes it first and puts
  // its own where the row wants it.
  writeFile(prog_ + "/qdv.htm", "<html></html>");
  writeSettings(logs_, QStringLiteral("old-editor --flag "));
  real_start_ = false;
  opener_ = true;
  opened_.clear();
  started_.clear();
  beeps_ = 0;
  jobs_ = 0;
}

// The window goes before the settings it uses, and the folder last, when nothing of the window can
// still reach for files in it.
void TestForm1::cleanup() {
  window_.reset();
  settings_.reset();
  temp_.reset();
}

// Builds the window on services that keep it inside the test: its folders and settings path lie
// below temp_, while pages, beeps and, unless real_start_ is set, program starts are only
// recorded. A second call replaces the window and its Settings. Returns false when the window does
// not get onto the screen in time. Events are handled during that wait, so a box at start-up can
// already come up in this call.
bool TestForm1::makeWindow() {
  Form1Services services;
  services.locate_program = [this](Settings& s) {
    s.WindowsDir = Native(home_).toStdString();
    s.ProgramDir = Native(prog_).toStdString();
  };
  services.choose_settings_path = [this](Settings& s) {
    s.SettingsPath = Native(prog_ + "/qdv.ini").toStdString();
  };
  services.open_url = [this](const QUrl& url) {
    opened_ << url;
    return opener_;
  };
  if (!real_start_) {
    services.start_process = [this](const QString& program,
                                    const QStringList& arguments, QString*) {
      started_ << (QStringList{program} + arguments);
      return true;
    };
  }
  services.beep = [this] { ++beeps_; };
  // With jobs_ at 0 the service stays unset and the window uses its own number of workers.
  if (jobs_ > 0) services.jobs = [this] { return jobs_; };
  window_.reset();  // before the settings it reads and writes
  settings_ = std::make_unique<Settings>();
  window_ = std::make_unique<Form1>(*settings_, services);
  window_->show();
  return QTest::qWaitForWindowExposed(window_.get());
}

void TestForm1::writeSettings(const QString& default_dir, const QString& editor,
                              const std::string& more_lines) {
  const std::string text =
      "[DefaultDir]=" + Native(default_dir).toStdString() +
      "\r\n[DirName]=3\r\n[Editor]=" + editor.toStdString() + "\r\n" +
      more_lines + "\r\n";
  const std::string bytes = platform::SettingsTextToFile(text);
  writeFile(prog_ + "/qdv.ini", QByteArray(bytes.data(), bytes.size()));
}

// Replaces a file that is there already. A failed check in this or another helper returns from the
// helper only, and the calling test runs on unless it asks QTest::currentTestFailed().
void TestForm1::writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// QFile::copy does not overwrite, so the names must still be free in logs_. With a length of 3,
// the two garden logs share the folder "gar" and travel99.log gets "tra"; they hold 4, 2 and 4
// messages.
void TestForm1::copySamples() {
  for (const char* name : {"garden01.log", "garden02.log", "travel99.log"}) {
    QVERIFY(QFile::copy(QStringLiteral(PLIMBER_SAMPLES_DIR "/") + name,
                        logs_ + "/" + name));
  }
}

// With a length of 3 the five logs go into three folders: garden01 to garden03 into "gar",
// travel99 into "tra" and trip into "tri". Workers that convert logs side by side thus meet in one
// folder. The folder must not hold these logs yet, as the copies do not overwrite.
void TestForm1::writeMixedLogs(const QString& folder) {
  QVERIFY(QDir().mkpath(folder));
  const QString samples = QStringLiteral(PLIMBER_SAMPLES_DIR "/");
  // garden03 repeats garden01 into the folder the two others share.
  const QList<QPair<const char*, const char*>> copies = {
      {"garden01.log", "garden01.log"},
      {"garden02.log", "garden02.log"},
      {"garden01.log", "garden03.log"},
      {"travel99.log", "travel99.log"},
      {"travel99.log", "trip.log"}};
  for (const auto& [from, to] : copies)
    QVERIFY(QFile::copy(samples + from, folder + "/" + to));
  writeFile(folder + "/notes1.txt", "shopping: seeds, soil\r\n");
  writeFile(folder + "/tray.txt", "\r\n");
}

// The order of steps counts: the logs must be there and jobs_ set before makeWindow, and the click
// on Check1 needs the window. A caller has to check QTest::currentTestFailed() afterwards, because
// the checks here cannot end the test.
void TestForm1::makeWindowForLongRun() {
  copySamples();
  QByteArray bytes;
  for (int i = 1; i <= 999; ++i) {
    // Numbers are filled up to three digits, 1 becoming "001"; 999 is the last one that fits. Each
    // message is a header line, a date line and one line of body.
    bytes += "No. " + QByteArray::number(i).rightJustified(3, '0') +
             " AAA00001  a  s\r\n99/01/01 10:00\r\nbody\r\n";
  }
  writeFile(logs_ + "/long.log", bytes);
  jobs_ = 4;
  QVERIFY(makeWindow());
  QTest::mouseClick(control<QCheckBox>("Check1"), Qt::LeftButton);
  select({"garden01.log", "long.log", "travel99.log"});
}

// Sets the state of every entry, so what was selected before and is not in names is deselected.
// Names that are not in the list are ignored, and their order has no effect: the window sees the
// selection in list order.
void TestForm1::select(const QStringList& names) {
  auto* file1 = control<QListWidget>("File1");
  for (int i = 0; i < file1->count(); ++i)
    file1->item(i)->setSelected(names.contains(file1->item(i)->text()));
}

// Finds the button by the key kept in its action's data and clicks the widget itself. Unlike a
// direct call of the action, this takes the path of a user's click, on which a disabled button
// does not react.
void TestForm1::clickButton(const QString& key) {
  auto* toolbar = control<QToolBar>("Toolbar1");
  for (QAction* action : toolbar->actions()) {
    if (action->data().toString() == key) {
      QTest::mouseClick(toolbar->widgetForAction(action), Qt::LeftButton);
      return;
    }
  }
  QFAIL(qPrintable("no tool-bar button " + key));
}

// Activates a menu entry by its object name without opening the menu. An action that opens a modal
// box returns only when the box is answered, so the BoxAnswers must be there before.
void TestForm1::trigger(const char* action) {
  QAction* item = control<QAction>(action);
  QVERIFY2(item != nullptr, action);
  item->trigger();
}

// The designed places in pixels at 96 dpi (a twip is 1/15 pixel there).
void TestForm1::controlsAtTheirPlaces_data() {
  // The rectangles are relative to the central widget. Fifteen twips make a pixel, so the left
  // edge of File1 at 164 is 2460 twips. The last column marks the controls whose base colour is
  // checked as well.
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("pixels");
  QTest::addColumn<bool>("lightBlue");
  QTest::newRow("Toolbar1") << "Toolbar1" << QRect(0, 0, 298, 22) << false;
  QTest::newRow("File1") << "File1" << QRect(164, 44, 121, 198) << true;
  QTest::newRow("Drive1") << "Drive1" << QRect(12, 48, 137, 20) << true;
  QTest::newRow("Dir1") << "Dir1" << QRect(12, 80, 137, 160) << true;
  QTest::newRow("Label1") << "Label1" << QRect(12, 256, 273, 17) << false;
  QTest::newRow("Label2") << "Label2" << QRect(12, 292, 89, 13) << false;
  QTest::newRow("Combo1") << "Combo1" << QRect(108, 288, 33, 20) << true;
  QTest::newRow("Check1") << "Check1" << QRect(180, 292, 85, 13) << false;
  QTest::newRow("StatusBar1")
      << "StatusBar1" << QRect(0, 319, 298, 18) << false;
}

void TestForm1::controlsAtTheirPlaces() {
  QFETCH(QString, name);
  QFETCH(QRect, pixels);
  QFETCH(bool, lightBlue);
  QVERIFY(makeWindow());
  // At another resolution the same twips give other pixels, so the figures in the table could not
  // match.
  if (window_->logicalDpiX() != 96 || window_->logicalDpiY() != 96)
    QSKIP("the designed pixels are those of a 96 dpi screen");
  QWidget* widget = control<QWidget>(qPrintable(name));
  QVERIFY(widget != nullptr);
  const QRect actual = widget->geometry();
  QCOMPARE(actual.x(), pixels.x());
  if (name == "Combo1") {
    // Widens to the right when its text needs more room.
    QVERIFY(actual.width() >= pixels.width());
  } else {
    QCOMPARE(actual.width(), pixels.width());
  }
  // The style may need more height than designed. Combo1, for example, is planned at y 288 with
  // height 20, its middle at 297; grown to 26 it would start at 285 and keep that middle. One
  // pixel of difference is allowed for rounding when the heights differ by an odd number.
  if (actual.height() == pixels.height()) {
    QCOMPARE(actual.y(), pixels.y());
  } else {
    // Grown to what the style needs, around the same middle line.
    QVERIFY(actual.height() > pixels.height());
    QCOMPARE(actual.height(), widget->sizeHint().height());
    QVERIFY(qAbs(actual.center().y() - pixels.center().y()) <= 1);
  }
  QCOMPARE(widget->parentWidget(), window_->centralWidget());
  if (lightBlue)
    QCOMPARE(widget->palette().color(QPalette::Base), QColor(192, 192, 255));
  // The status bar ends the design: it starts at 319 and is 18 high, which makes 337. Equal
  // minimum and maximum sizes mean that the user cannot resize the window.
  QCOMPARE(window_->centralWidget()->size(), QSize(298, 337));
  QVERIFY(window_->minimumSize() == window_->maximumSize());
}

void TestForm1::captionsAndTips_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("tip");
  QTest::newRow("File1")
      << "File1" << QString()
      << QStringLiteral(
             "同時に複数のファイルを選択、処理する事ができます。\u3000また、エ"
             "ディタを選択しダブルクリックすると、呼び出すエディタを変更できま"
             "す。");
  QTest::newRow("Dir1") << "Dir1" << QString()
                        << QStringLiteral(
                               "ダブルクリックでフォルダを選択してください。");
  QTest::newRow("Label2")
      << "Label2" << QStringLiteral("Directory Name")
      << QStringLiteral(
             "\u3000ログファイル名の先頭から何文字目までをフォルダ"
             "名にしますか？");
  QTest::newRow("Check1") << "Check1" << QStringLiteral("Full Auto")
                          << QStringLiteral(
                                 "複数選択実行時の問い合わせを一切行ないません"
                                 "。");
  QTest::newRow("panel1") << "panel1" << QStringLiteral(" status") << QString();
  QTest::newRow("panel2") << "panel2" << QStringLiteral("status") << QString();
}

void TestForm1::captionsAndTips() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(QString, tip);
  QVERIFY(makeWindow());
  QCOMPARE(window_->windowTitle(), QStringLiteral("   ZEBB-2 (Plimber)"));
  QWidget* widget = control<QWidget>(qPrintable(name));
  QVERIFY(widget != nullptr);
  // A widget is at most one of the two kinds; for a list or tree both casts give null and only its
  // tip is compared.
  if (auto* label = qobject_cast<QLabel*>(widget))
    QCOMPARE(label->text(), caption);
  if (auto* button = qobject_cast<QAbstractButton*>(widget))
    QCOMPARE(button->text(), caption);
  QCOMPARE(widget->toolTip(), tip);
}

void TestForm1::menuCaptionsInOrder() {
  QVERIFY(makeWindow());
  // Joins object name and caption, as in "helphtml=help HTML". The names matter as much as the
  // words, because trigger and the window's other tests find the entries by them.
  auto captions = [](const QList<QAction*>& actions) {
    QStringList result;
    for (const QAction* action : actions)
      result << action->objectName() + "=" + action->text();
    return result;
  };
  QMenuBar* bar = window_->menuBar();
  QStringList titles;
  for (const QAction* action : bar->actions()) titles << action->text();
  QCOMPARE(titles, QStringList({"file", "option", "help"}));
  QCOMPARE(bar->actions()[1]->objectName(), QStringLiteral("option"));
  // "option" is an entry of the bar itself, without a menu below it: a click on its title opens
  // the Options window at once.
  QVERIFY(bar->actions()[1]->menu() == nullptr);
  QMenu* file = bar->actions()[0]->menu();
  QMenu* help = bar->actions()[2]->menu();
  QVERIFY(file != nullptr && help != nullptr);
  QCOMPARE(captions(file->actions()),
           QStringList({"edit=edit", "run=run", "end=end"}));
  QCOMPARE(captions(help->actions()),
           QStringList(
               {"helphtml=help HTML", "ini_file=ini_file", "version=version"}));
}

// The menus as a user opens them: a click on the title, then the keys.
void TestForm1::menusOpenFromTheMenuBar() {
  QVERIFY(makeWindow());
  QMenuBar* bar = window_->menuBar();
  QMenu* help = bar->actions()[2]->menu();
  QTest::mouseClick(bar, Qt::LeftButton, {},
                    bar->actionGeometry(bar->actions()[2]).center());
  QTRY_VERIFY(help->isVisible());
  // The first Down selects the first entry, so three of them pass helphtml and ini_file and end on
  // version.
  for (int down = 0; down < 3; ++down) QTest::keyClick(help, Qt::Key_Down);
  QCOMPARE(help->activeAction()->text(), QStringLiteral("version"));
  QTest::keyClick(help, Qt::Key_Return);
  QTRY_VERIFY(window_->aboutWindow()->isVisible());
  QVERIFY(!help->isVisible());

  QTest::mouseClick(bar, Qt::LeftButton, {},
                    bar->actionGeometry(bar->actions()[1]).center());
  QTRY_VERIFY(window_->optionsWindow()->isVisible());

  writeFile(logs_ + "/a.log", "x");
  QMenu* file = bar->actions()[0]->menu();
  QTest::mouseClick(bar, Qt::LeftButton, {},
                    bar->actionGeometry(bar->actions()[0]).center());
  QTRY_VERIFY(file->isVisible());
  // Two Downs lead from edit to run, the second entry of the menu.
  QTest::keyClick(file, Qt::Key_Down);
  QTest::keyClick(file, Qt::Key_Down);
  QCOMPARE(file->activeAction()->text(), QStringLiteral("run"));
  QTest::keyClick(file, Qt::Key_Return);
  // Nothing selected: the run ends at once.
  QTRY_COMPARE(window_->statusText(1), QStringLiteral("end"));
}

void TestForm1::keysReachTheMenuBar_data() {
  QTest::addColumn<bool>("alt");
  QTest::newRow("F10") << false;
  // Where the style navigates the menu bar with Alt: on Windows.
  QTest::newRow("Alt alone") << true;
}

// From the file list, as a user of Windows reaches the menus without the
// mouse: the menu bar's first title, then Right to the next.
void TestForm1::keysReachTheMenuBar() {
  QFETCH(bool, alt);
  writeFile(logs_ + "/a.log", "x");
  QVERIFY(makeWindow());
  // Focus and key events work as for a user only in the active window, so the test waits for that
  // before it moves the focus.
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QMenuBar* bar = window_->menuBar();
  if (alt && !bar->style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation,
                                      nullptr, bar))
    QSKIP("this system's style does not take Alt to the menu bar");
  auto* file1 = control<QListWidget>("File1");
  file1->setFocus();
  QTRY_VERIFY(file1->hasFocus());
  if (alt) {
    // The events carry the modifiers a keyboard reports: Alt is held at the press and no longer at
    // the release. Both go to the list, as that has the focus.
    QTest::keyPress(file1, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(file1, Qt::Key_Alt, Qt::NoModifier);
  } else {
    QTest::keyClick(file1, Qt::Key_F10);
  }
  QTRY_COMPARE(bar->activeAction(), bar->actions().constFirst());
  // The keys now move along the menu bar, whether "file" is open or not.
  QWidget* keys = QApplication::activePopupWidget() != nullptr
                      ? QApplication::activePopupWidget()
                      : static_cast<QWidget*>(bar);
  QTest::keyClick(keys, Qt::Key_Right);
  QTRY_COMPARE(bar->activeAction(), bar->actions().at(1));
  // Closes whatever the keys opened, so that no menu stays open when the test ends. The popup is
  // looked up anew, because Right moved on to "option", which has no menu, and the earlier one may
  // be gone.
  QTest::keyClick(QApplication::activePopupWidget() != nullptr
                      ? QApplication::activePopupWidget()
                      : static_cast<QWidget*>(bar),
                  Qt::Key_Escape);
}

// A selected log keeps its colour when another control has the focus:
// drawn in the palette's selection colour, which stands apart from the
// light blue.
void TestForm1::selectionKeepsItsColourWithoutTheFocus() {
  for (const char* name : {"a.log", "b.log"})
    writeFile(logs_ + "/" + name, "x");
  QVERIFY(makeWindow());
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  auto* file1 = control<QListWidget>("File1");
  // The entry at index 1, as the list is sorted by name and a.log comes first. Moving the focus to
  // Dir1 is what makes File1 draw its selection without having the focus.
  select({"b.log"});
  control<QWidget>("Dir1")->setFocus();
  QTRY_VERIFY(!file1->hasFocus());
  const QRect entry = file1->visualItemRect(file1->item(1));
  const QImage drawn = file1->viewport()->grab().toImage();
  // Right of the name, inside the entry.
  const QPoint inside(entry.right() - 4, entry.center().y());
  // The grabbed picture is in device pixels and the point in logical ones, hence the factor: at a
  // ratio of 2, the point (100, 20) is read at (200, 40). A point near the right edge meets the
  // background of the entry and not the letters of its short name.
  QCOMPARE(QColor(drawn.pixel(inside * drawn.devicePixelRatio())),
           file1->palette().color(QPalette::Inactive, QPalette::Highlight));
  for (const char* name : {"File1", "Dir1", "Drive1"}) {
    const QPalette palette = control<QWidget>(name)->palette();
    for (const QPalette::ColorRole role :
         {QPalette::Highlight, QPalette::HighlightedText})
      QCOMPARE(palette.color(QPalette::Inactive, role),
               palette.color(QPalette::Active, role));
    // Far from the light blue behind the entries.
    const QColor selected =
        palette.color(QPalette::Inactive, QPalette::Highlight);
    const QColor base = palette.color(QPalette::Inactive, QPalette::Base);
    // The differences of the three channels added up, from 0 to 765. A selection of (0, 120, 215)
    // on the light blue (192, 192, 255) gives 192 + 72 + 40 = 304 and passes; a mere shade of the
    // light blue would stay below 120.
    const int distance = qAbs(selected.red() - base.red()) +
                         qAbs(selected.green() - base.green()) +
                         qAbs(selected.blue() - base.blue());
    QVERIFY2(distance >= 120,
             qPrintable(QStringLiteral("%1: %2 on %3")
                            .arg(name, selected.name(), base.name())));
  }
}

// The list of the box highlights the item its text names, at start-up and
// as the user types.
void TestForm1::lengthBoxFollowsItsText() {
  // Written by hand because writeSettings puts a length of 3. The items of the box are the numbers
  // from 1 to 9, so the text "2" belongs to index 1, "7" to index 6 and "9" to index 8.
  const std::string text = "[DefaultDir]=" + Native(logs_).toStdString() +
                           "\r\n[DirName]=2\r\n[Editor]=ed \r\n\r\n";
  const std::string bytes = platform::SettingsTextToFile(text);
  writeFile(prog_ + "/qdv.ini", QByteArray(bytes.data(), bytes.size()));
  QVERIFY(makeWindow());
  auto* combo1 = control<QComboBox>("Combo1");
  QCOMPARE(combo1->currentText(), QStringLiteral("2"));
  QCOMPARE(combo1->currentIndex(), 1);
  // With the old text selected, the typed digit replaces it; otherwise the box would hold "27" or
  // "72", which names no item.
  combo1->lineEdit()->selectAll();
  QTest::keyClicks(combo1->lineEdit(), QStringLiteral("7"));
  QCOMPARE(combo1->currentText(), QStringLiteral("7"));
  QCOMPARE(combo1->currentIndex(), 6);
  // A text that names no item leaves the highlight where it was.
  QTest::keyClicks(combo1->lineEdit(), QStringLiteral("x"));
  QCOMPARE(combo1->currentText(), QStringLiteral("7x"));
  QCOMPARE(combo1->currentIndex(), 6);

  FrmOptions* options = window_->optionsWindow();
  options->show();
  auto* box = options->findChild<QComboBox*>(QStringLiteral("Combo1"));
  // Typing in the main window has not reached the Options window: its box still shows the length
  // from the settings.
  QCOMPARE(box->currentText(), QStringLiteral("2"));
  QCOMPARE(box->currentIndex(), 1);
  box->lineEdit()->selectAll();
  QTest::keyClicks(box->lineEdit(), QStringLiteral("9"));
  QCOMPARE(box->currentIndex(), 8);
}

void TestForm1::startUpOpensTheDefaultFolder() {
  // Sorting ignores case, so A.txt comes before b.log although it is written with a capital.
  // Hidden files and folders are listed too, and the names differ in their endings because the
  // list is not limited to logs.
  for (const char* name : {"b.log", "A.txt", "c.dat", ".hidden.log"})
    writeFile(logs_ + "/" + name, "x");
  for (const char* name : {"sub", ".hidden"})
    QVERIFY(QDir(logs_).mkdir(QLatin1String(name)));
  QVERIFY(makeWindow());
  QCOMPARE(control<QLabel>("Label1")->toolTip(), Native(logs_));
  QCOMPARE(window_->viewedFolder(), Native(logs_));
  auto* file1 = control<QListWidget>("File1");
  QStringList names;
  for (int i = 0; i < file1->count(); ++i) names << file1->item(i)->text();
  QCOMPARE(names, QStringList({".hidden.log", "A.txt", "b.log", "c.dat"}));
  QCOMPARE(control<QComboBox>("Combo1")->currentText(), QStringLiteral("3"));
  QCOMPARE(control<QComboBox>("Combo1")->count(), 9);
  QCOMPARE(window_->statusText(1), QStringLiteral(" status"));
  QCOMPARE(window_->statusText(2), QStringLiteral("status"));
  QVERIFY(!window_->statusBold());
  QVERIFY(!control<QCheckBox>("Check1")->isChecked());
  QVERIFY(window_->optionsWindow()->isHidden());
  QVERIFY(window_->aboutWindow()->isHidden());
  auto* dir1 = control<QTreeWidget>("Dir1");
  QCOMPARE(dir1->currentItem()->text(0), QStringLiteral("logs"));
  QCOMPARE(dir1->currentItem()->childCount(), 2);
  QCOMPARE(dir1->currentItem()->child(0)->text(0), QStringLiteral(".hidden"));
  QCOMPARE(dir1->currentItem()->child(1)->text(0), QStringLiteral("sub"));
}

void TestForm1::startUpFallsBackToHome() {
  const QString missing = temp_->filePath(QStringLiteral("gone"));
  writeSettings(missing, QStringLiteral("ed "));
  // Created before the window, since the message about the missing folder can come up while
  // makeWindow waits for the window to be shown. The check below still allows for a box that comes
  // a little later.
  BoxAnswers answers({QMessageBox::Ok});
  QVERIFY(makeWindow());
  QTRY_VERIFY(answers.allAnswered());
  QCOMPARE(answers.boxes.size(), 1);
  // Looks in the joined text, where a long path is in one piece; in the text as drawn a line break
  // could split it.
  QVERIFY(answers.boxes[0].text.contains(Native(missing)));
  QVERIFY(answers.boxes[0].overShownWindow);
  QCOMPARE(window_->viewedFolder(), Native(QDir::homePath()));
}

void TestForm1::settingsProblemsAreTold_data() {
  // The first column selects how the test spoils the settings file, and the last one gives the
  // length the window must end up with: 3 where no number was found, 7 where the file's own value
  // could still be read.
  QTest::addColumn<QString>("problem");
  // FILE stands for the settings file.
  QTest::addColumn<QString>("told");
  QTest::addColumn<int>("dirNameLength");
  QTest::newRow("a folder in its place")
      << "folder"
      << QStringLiteral(
             "設定ファイル「FILE」を読めませんでした。"
             "既定の設定で始めます。\n"
             "理由: ファイルではなくフォルダです。")
      << 3;
  QTest::newRow("too big")
      << "too big"
      << QStringLiteral(
             "設定ファイル「FILE」の先頭だけを読みました。\n"
             "理由: 設定ファイルとしては大きすぎます。"
             "設定は先頭の 6 行から読み取りました。")
      << 7;
  QTest::newRow("no number in line 2")
      << "no number"
      << QStringLiteral(
             "設定ファイル「FILE」の 2 行目 [DirName]= に"
             "フォルダ名の文字数がありません。\n"
             "文字数は 3 にしました。")
      << 3;
}

void TestForm1::settingsProblemsAreTold() {
  QFETCH(QString, problem);
  QFETCH(QString, told);
  QFETCH(int, dirNameLength);
  const QString settings = prog_ + "/qdv.ini";
  if (problem == "folder") {
    QVERIFY(QFile::remove(settings));
    // A folder of that name is there but cannot be read as a file, so the window must start on its
    // default settings and say so.
    QVERIFY(QDir().mkdir(settings));
  } else if (problem == "no number") {
    // The lines out of order: line 2 holds the editor.
    const std::string text = "[DefaultDir]=" + Native(logs_).toStdString() +
                             "\r\n[Editor]=ed \r\n[DirName]=7\r\n";
    writeFile(settings, QByteArray(text.data(), text.size()));
  } else {
    // Five good lines, then far more than a settings file holds.
    const std::string text = "[DefaultDir]=" + Native(logs_).toStdString() +
                             "\r\n[DirName]=7\r\n[Editor]=ed \r\n" +
                             std::string(100000, 'x');
    writeFile(settings, QByteArray(text.data(), text.size()));
  }
  BoxAnswers answers({QMessageBox::Ok});
  QVERIFY(makeWindow());
  QTRY_VERIFY(answers.allAnswered());
  QCOMPARE(answers.boxes.size(), 1);
  QCOMPARE(answers.boxes[0].text,
           told.replace(QLatin1String("FILE"), Native(settings)));
  QVERIFY(answers.boxes[0].overShownWindow);
  QCOMPARE(settings_->DirNameLength, dirNameLength);
}

void TestForm1::toolBarHasItsThirteenEntries() {
  QVERIFY(makeWindow());
  auto* toolbar = control<QToolBar>("Toolbar1");
  QStringList entries;
  QStringList tips;
  for (QAction* action : toolbar->actions()) {
    // A separator is noted as a bar and has no tip, icon or key to check. Seven separators and six
    // buttons make the thirteen entries, while tips holds the six of the buttons alone, from index
    // 0 to 5.
    if (action->isSeparator()) {
      entries << "|";
      continue;
    }
    entries << action->data().toString();
    tips << action->toolTip();
    QVERIFY(!action->icon().isNull());
    // The buttons show pictures only. Their tips therefore also serve as the accessible
    // description, which a screen reader can tell the user.
    QVERIFY(action->text().isEmpty());
    QCOMPARE(toolbar->widgetForAction(action)->accessibleDescription(),
             action->toolTip());
  }
  QCOMPARE(entries, QStringList({"|", "|", "edit", "start", "|", "|", "info",
                                 "dev", "opt", "|", "|", "end", "|"}));
  QCOMPARE(tips[0], QStringLiteral("選択されたログをエディタで開きます。"));
  QCOMPARE(tips[1], QStringLiteral("＊．ＥＭＬファイルを作成します。"));
  QVERIFY(!tips[2].isEmpty());
  QCOMPARE(tips[3], QStringLiteral("ヘルプファイルの参照"));
  QCOMPARE(tips[4], QStringLiteral("オプション各種を設定します。"));
  QCOMPARE(tips[5], QStringLiteral("終了"));
}

void TestForm1::toolBarDispatch_data() {
  // The key is the one kept in the button's action; the other column is the object name of the
  // menu entry with the same effect. They agree for "edit" and "end" only.
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("menuItem");
  QTest::newRow("edit") << "edit"
                        << "edit";
  QTest::newRow("start") << "start"
                         << "run";
  QTest::newRow("info") << "info"
                        << "version";
  QTest::newRow("dev") << "dev"
                       << "helphtml";
  QTest::newRow("opt") << "opt"
                       << "option";
  QTest::newRow("end") << "end"
                       << "end";
}

// Each button does what its menu item does; the button resets the status
// font first.
void TestForm1::toolBarDispatch() {
  QFETCH(QString, key);
  QFETCH(QString, menuItem);
  writeFile(logs_ + "/one.log", "not a log\r\n");
  // Each round gets a window of its own, as a command may have closed the first or opened other
  // windows. What the two rounds did is compared with the same expectations.
  for (bool from_toolbar : {true, false}) {
    QVERIFY(makeWindow());
    select({"one.log"});
    // Made bold by hand, so that the comparison at the end can tell a handler that resets the font
    // from one that leaves it.
    window_->setStatusBold(true);
    // Only "start" brings up a box here, and Cancel ends that run before anything is converted. In
    // the other rows the answer stays unused, which is why allAnswered() is not checked.
    BoxAnswers answers({QMessageBox::Cancel});
    if (from_toolbar)
      clickButton(key);
    else
      trigger(qPrintable(menuItem));
    if (key == "edit") {
      QCOMPARE(started_.size(), 1);
      QCOMPARE(started_[0].last(), Native(logs_ + "/one.log"));
    } else if (key == "start") {
      QCOMPARE(answers.titles(), QStringList({" start?"}));
      QCOMPARE(window_->statusText(1), QStringLiteral("end"));
    } else if (key == "info") {
      QVERIFY(window_->aboutWindow()->isVisible());
    } else if (key == "dev") {
      QCOMPARE(opened_,
               QList<QUrl>({QUrl::fromLocalFile(Native(prog_ + "/qdv.htm"))}));
    } else if (key == "opt") {
      QVERIFY(window_->optionsWindow()->isVisible());
    } else if (key == "end") {
      QVERIFY(!window_->isVisible());
    }
    // The run ends bold again; the others show whether the reset happened.
    const bool resets =
        from_toolbar || menuItem == "version" || menuItem == "option";
    // "start" leaves the font bold at the end of its run, and "end" closes the window, so neither
    // can show the reset. Of the rest, "version" and "option" reset it from the menu too, while
    // "edit" and "helphtml" do so only through their buttons.
    if (key != "start" && key != "end")
      QCOMPARE(window_->statusBold(), !resets);
    started_.clear();
    opened_.clear();
  }
}

// The words, buttons and icon of each of the run's questions, and of the
// notice about a length no run can use.
void TestForm1::questionBoxesHoldTheirTexts_data() {
  // The enums go through the table as int and are cast back in the test. The value -1 lies outside
  // RunQuestion::Kind and selects the box that does not come from a RunQuestion.
  QTest::addColumn<int>("kind");  // -1: the length notice
  QTest::addColumn<bool>("fullAuto");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("text");  // FOLDER: the folder and a separator
  QTest::addColumn<int>("buttons");
  QTest::addColumn<int>("icon");
  QTest::addColumn<int>("defaultAnswer");
  // The text shared by both start questions; %1 takes the line that names the mode. The line
  // breaks are CR LF, as the builders write them and before a message box changes them.
  const QString start = QStringLiteral(
      "alpha.log を始めとするログファイルを、\r\n"
      "以下の条件で処理します。よろしいですか？\r\n"
      "\r\n"
      "★　%1\r\n"
      "★　作成ディレクトリ　．．．　\r\n"
      "FOLDER\r\n");
  QTest::newRow("start, Semi Auto")
      << int(RunQuestion::Kind::kStart) << false << " start?"
      << start.arg(QStringLiteral("「実行時の注意あり」SemiAuto モード"))
      << int(ButtonSet::kOkCancel) << int(BoxIcon::kNone) << int(Answer::kOk);
  QTest::newRow("start, Full Auto")
      << int(RunQuestion::Kind::kStart) << true << " start?"
      << start.arg(QStringLiteral("「実行時の注意無し」 FullAuto モード"))
      << int(ButtonSet::kOkCancel) << int(BoxIcon::kNone) << int(Answer::kOk);
  QTest::newRow("not a log")
      << int(RunQuestion::Kind::kNotALog) << false << " log?"
      << QStringLiteral(
             "alpha.log は、ログファイルではない可能性があります。"
             "\r\nこのファイルをスキップして処理を続けますか？\r\n")
      << int(ButtonSet::kOkCancel) << int(BoxIcon::kNone) << int(Answer::kOk);
  QTest::newRow("folder exists")
      << int(RunQuestion::Kind::kFolderExists) << false << " DiskError!!"
      << QStringLiteral(
             "パス名が無効です。\r\n"
             "ディレクトリに上書きしようとしている可能性があります。"
             "\r\nよろしいですか？")
      << int(ButtonSet::kYesNo) << int(BoxIcon::kExclamation)
      << int(Answer::kYes);
  QTest::newRow("a length no run can use")
      << -1 << false << " DirName?"
      << QStringLiteral(
             "「abc」は作成ディレクトリ名の文字数に使えません。\r\n"
             "0 から 32767 までの数を指定してください。\r\n")
      << int(ButtonSet::kOk) << int(BoxIcon::kExclamation) << int(Answer::kOk);
}

void TestForm1::questionBoxesHoldTheirTexts() {
  QFETCH(int, kind);
  QFETCH(bool, fullAuto);
  QFETCH(QString, title);
  QFETCH(QString, text);
  QFETCH(int, buttons);
  QFETCH(int, icon);
  QFETCH(int, defaultAnswer);
  const std::string folder = Native(logs_ + "/alp").toStdString();
  // Takes the Question straight from its builder, so no window is made and nothing has to be
  // answered. The folder is only text in this test and need not exist.
  const Question box = kind < 0
                           ? BadDirNameLengthBox("abc")
                           : QuestionBox({static_cast<RunQuestion::Kind>(kind),
                                          "alpha.log", folder, fullAuto});
  QCOMPARE(QString::fromStdString(box.Title), title);
  // The expected text gets the folder with a separator at its end, because the builder appends one
  // to the path it is given.
  QCOMPARE(QString::fromStdString(box.Text),
           text.replace(QLatin1String("FOLDER"),
                        QString::fromStdString(folder) + QDir::separator()));
  QCOMPARE(int(box.Buttons), buttons);
  QCOMPARE(int(box.Icon), icon);
  QCOMPARE(int(box.Default), defaultAnswer);
}

void TestForm1::runFromMenuInSemiAuto() {
  copySamples();
  QVERIFY(makeWindow());
  select({"garden01.log", "travel99.log"});
  // Semi Auto asks before each log, so two logs need two answers.
  BoxAnswers answers({QMessageBox::Ok, QMessageBox::Ok});
  trigger("run");
  QVERIFY(answers.allAnswered());
  QCOMPARE(answers.titles(), QStringList({" start?", " start?"}));
  // The boxes ask about each log and its folder in Semi Auto mode.
  const auto asked = [&](const char* name, const char* folder) {
    // Builds the expected text with the same function that the window uses, and turns CR LF into
    // LF, the form in which the box gives its text back. The wording itself is checked in
    // questionBoxesHoldTheirTexts.
    return QString::fromStdString(
               QuestionBox({RunQuestion::Kind::kStart, name,
                            Native(logs_ + "/" + folder).toStdString(), false})
                   .Text)
        .replace(QLatin1String("\r\n"), QLatin1String("\n"));
  };
  QCOMPARE(answers.boxes[0].text, asked("garden01.log", "gar"));
  QCOMPARE(answers.boxes[1].text, asked("travel99.log", "tra"));
  QCOMPARE(EmlFiles(logs_ + "/gar"),
           QStringList({"00101.eml", "00102.eml", "00103.eml", "00104.eml"}));
  QCOMPARE(EmlFiles(logs_ + "/tra").size(), 4);
  QCOMPARE(window_->statusText(1), QStringLiteral("end"));
  QCOMPARE(window_->statusText(2), QStringLiteral("travel99.log"));
  QVERIFY(window_->statusBold());
  // The counts in these tests fit two beeps for a run and one for each log converted: 2 + 2 here,
  // 2 + 3 in the Full Auto run of three logs, and 2 + 0 after a question is closed.
  QCOMPARE(beeps_, 4);
}

void TestForm1::runFromStartButtonInFullAuto() {
  copySamples();
  QVERIFY(makeWindow());
  QTest::mouseClick(control<QCheckBox>("Check1"), Qt::LeftButton);
  auto* combo1 = control<QComboBox>("Combo1");
  // Four letters in place of the three from the settings: the folders become "gard" and "trav".
  // Both garden logs begin with "gard", so they share one folder, with 4 + 2 messages in it.
  combo1->setEditText(QStringLiteral("4"));
  select({"garden01.log", "garden02.log", "travel99.log"});
  BoxAnswers answers({QMessageBox::Ok});
  clickButton(QStringLiteral("start"));
  QVERIFY(answers.allAnswered());
  // One question for the whole run, though three logs are selected; in Semi Auto there would be
  // one for each log.
  QCOMPARE(answers.titles(), QStringList({" start?"}));
  QVERIFY(answers.boxes[0].text.contains(QStringLiteral("FullAuto モード")));
  QVERIFY(answers.boxes[0].text.contains(Native(logs_ + "/gard/")));
  // garden02 goes into the folder garden01 made, without a question.
  QCOMPARE(EmlFiles(logs_ + "/gard").size(), 6);
  QCOMPARE(EmlFiles(logs_ + "/trav").size(), 4);
  // The run's length is the run's: the saved one stays.
  QCOMPARE(settings_->DirNameLength, 3);
  // Looks at the file as well as at the Settings object, since a value could be saved without
  // being kept in memory.
  QVERIFY(ReadAll(prog_ + "/qdv.ini").contains("[DirName]=3\r\n"));
  QCOMPARE(combo1->currentText(), QStringLiteral("4"));
  QCOMPARE(window_->statusText(1), QStringLiteral("end"));
  QVERIFY(window_->statusBold());
  QCOMPARE(beeps_, 5);
}

void TestForm1::runTakesEntriesPastPosition999() {
  // Empty files named e0000.txt to e0999.txt. They sort before zz.log, which thereby becomes entry
  // 1001, at index 1000, past any limit of three digits.
  for (int i = 0; i < 1000; ++i)
    writeFile(logs_ + QStringLiteral("/e%1.txt").arg(i, 4, 10, QChar('0')), "");
  writeFile(logs_ + "/zz.log",
            "No. 001 AAA00001  a  s\r\n99/01/01 10:00\r\nbody\r\n");
  QVERIFY(makeWindow());
  QCOMPARE(control<QListWidget>("File1")->count(), 1001);
  select({"zz.log"});
  BoxAnswers answers({QMessageBox::Ok});
  trigger("run");
  QVERIFY(answers.allAnswered());
  // The folder's name is the first three characters of the file's name, and for zz.log the third
  // one is the dot.
  QCOMPARE(EmlFiles(logs_ + "/zz."), QStringList({"00001.eml"}));
  trigger("edit");
  QCOMPARE(started_.size(), 1);
  QCOMPARE(started_[0].last(), Native(logs_ + "/zz.log"));
}

void TestForm1::aLengthNoRunCanUseStartsNoRun() {
  copySamples();
  QVERIFY(makeWindow());
  // Typed text is not limited to the numbers in the box's list, so a value below 0 gets as far as
  // the start of the run and has to be refused there.
  control<QComboBox>("Combo1")->setEditText(QStringLiteral("-1"));
  select({"garden01.log"});
  BoxAnswers answers({QMessageBox::Ok});
  trigger("run");
  QVERIFY(answers.allAnswered());
  QCOMPARE(answers.titles(), QStringList({" DirName?"}));
  QVERIFY(answers.boxes[0].text.startsWith(QStringLiteral("「-1」")));
  // Nothing of a run: no question, no files, no status, no beeps.
  QVERIFY(!QFileInfo::exists(logs_ + "/gar"));
  QCOMPARE(window_->statusText(1), QStringLiteral(" status"));
  QCOMPARE(beeps_, 0);
}

void TestForm1::runTakesCodePageAndLayoutFromSettings() {
  writeSettings(logs_, QStringLiteral("ed "),
                "[Encoding]=utf-8\r\n[Mime]=1\r\n");
  writeFile(
      logs_ + "/u8.log",
      "No. 001 AAA00001  はなこ  こんにちは\r\n99/01/01 10:00\r\nbody\r\n");
  QVERIFY(makeWindow());
  select({"u8.log"});
  BoxAnswers answers({QMessageBox::Ok});
  trigger("run");
  QVERIFY(answers.allAnswered());
  // The folder "u8." is again made of the first three characters of the log's name.
  const QByteArray eml = ReadAll(logs_ + "/u8./00001.eml");
  QVERIFY2(eml.contains("MIME-Version: 1.0"), eml.constData());
  // The name of a character set is the same in either case, so both spellings are accepted. On
  // failure the whole message is printed.
  QVERIFY2(eml.contains("charset=UTF-8") || eml.contains("charset=utf-8"),
           eml.constData());
}

void TestForm1::closingAQuestionCountsAsCancel() {
  copySamples();
  QVERIFY(makeWindow());
  select({"garden01.log"});
  // NoButton makes BoxAnswers use the close box instead of a button. The start question has OK and
  // Cancel, and closing it must not count as OK.
  BoxAnswers answers({QMessageBox::NoButton});
  trigger("run");
  QVERIFY(answers.allAnswered());
  QVERIFY(!QFileInfo::exists(logs_ + "/gar"));
  // The run ends there, as after Cancel.
  QCOMPARE(window_->statusText(1), QStringLiteral("end"));
  // The second panel still has its text from start-up: no log was begun, so no name was put there.
  QCOMPARE(window_->statusText(2), QStringLiteral("status"));
  QCOMPARE(beeps_, 2);
}

void TestForm1::runReportsItsFailuresTogether() {
  copySamples();
  // A file in the way of one log's folder, a folder in the way of one
  // message file of the other log.
  writeFile(logs_ + "/gar", "x");
  // A folder in the place of the file 00998.eml makes that one write fail. It also means that
  // "tra" exists before the run, which in Full Auto brings no further question. The log has 4
  // messages, so 3 files remain for the count at the end.
  QVERIFY(QDir().mkpath(logs_ + "/tra/00998.eml"));
  QVERIFY(makeWindow());
  QTest::mouseClick(control<QCheckBox>("Check1"), Qt::LeftButton);
  select({"garden01.log", "travel99.log"});
  BoxAnswers answers({QMessageBox::Ok, QMessageBox::Ok});
  trigger("run");
  QVERIFY(answers.allAnswered());
  QCOMPARE(answers.titles(), QStringList({" start?", " Error!!"}));
  const QStringList lines = answers.boxes[1].text.split('\n');
  // Two lines with the totals, an empty one, and one line for each of the two failures. The failed
  // log comes first in both groups.
  QCOMPARE(lines.size(), 5);
  QCOMPARE(lines[0],
           QStringLiteral("変換できなかったログがあります（1 件）。"));
  QCOMPARE(
      lines[1],
      QStringLiteral("書き込めなかったメッセージファイルがあります（1 件）。"));
  QCOMPARE(lines[2], QString());
  QVERIFY2(lines[3].startsWith(
               QStringLiteral("・作成ディレクトリ「") + Native(logs_ + "/gar") +
               QStringLiteral("」を作成できませんでした。理由: ")),
           qPrintable(lines[3]));
  QVERIFY2(
      lines[4].startsWith(QStringLiteral("・メッセージファイル「") +
                          Native(logs_ + "/tra/00998.eml") +
                          QStringLiteral("」を書き込めませんでした。理由: ")),
      qPrintable(lines[4]));
  // The log's other messages are there.
  QCOMPARE(EmlFiles(logs_ + "/tra").size(), 3);
  QCOMPARE(window_->statusText(1), QStringLiteral("end"));
}

// A log that failed comes first, whatever came before it; the files of one
// folder that failed for one reason are one line, each one in the details.
void TestForm1::theFailureBoxLeadsWithTheLogsThatFailed() {
  // A log of 188 messages whose files are all blocked: for every number from 1 to 188 there is a
  // folder with the file's name, 00001.eml to 00188.eml, in the log's output folder "aaa".
  QByteArray bytes;
  for (int i = 1; i <= 188; ++i) {
    bytes += "No. " + QByteArray::number(i).rightJustified(3, '0') +
             " AAA00001  a  s\r\n99/01/01 10:00\r\nbody\r\n";
    QVERIFY(QDir().mkpath(
        logs_ + QStringLiteral("/aaa/%1.eml").arg(i, 5, 10, QChar('0'))));
  }
  writeFile(logs_ + "/aaa.log", bytes);
  copySamples();
  writeFile(logs_ + "/gar", "a file in the way of the folder");
  QVERIFY(makeWindow());
  QTest::mouseClick(control<QCheckBox>("Check1"), Qt::LeftButton);
  // In list order aaa.log is converted first, so its 188 failures arise before that of
  // garden01.log; the box must nevertheless begin with the log.
  select({"aaa.log", "garden01.log"});
  BoxAnswers answers({QMessageBox::Ok, QMessageBox::Ok});
  trigger("run");
  QVERIFY(answers.allAnswered());
  QCOMPARE(answers.titles(), QStringList({" start?", " Error!!"}));
  const QStringList lines = answers.boxes[1].text.split('\n');
  // Still five lines, as in the test above, although there are 189 failures: the 188 files of one
  // folder with one reason are a single line. The details hold a mark for each failure, 188 + 1 =
  // 189.
  QCOMPARE(lines.size(), 5);
  QCOMPARE(lines[0],
           QStringLiteral("変換できなかったログがあります（1 件）。"));
  QCOMPARE(lines[1],
           QStringLiteral(
               "書き込めなかったメッセージファイルがあります（188 件）。"));
  QVERIFY2(lines[3].startsWith(QStringLiteral("・作成ディレクトリ「") +
                               Native(logs_ + "/gar")),
           qPrintable(lines[3]));
  QVERIFY2(lines[4].startsWith(QStringLiteral("・「") + Native(logs_ + "/aaa") +
                               QStringLiteral("」のメッセージファイル 188 件を"
                                              "書き込めませんでした。理由: ")),
           qPrintable(lines[4]));
  // The details name every file.
  QCOMPARE(answers.boxes[1].details.count(QStringLiteral("・")), 189);
  QVERIFY(answers.boxes[1].details.contains(Native(logs_ + "/aaa/00188.eml")));
}

void TestForm1::failuresAreToldInJapanese_data() {
  // The columns are the fields of a Failure, enums as int and texts as bytes. An empty value means
  // that the failure does not carry that field; for example, the folder and pipe rows have no
  // system text, because the reason alone says enough.
  QTest::addColumn<int>("what");
  QTest::addColumn<QString>("file");
  QTest::addColumn<int>("why");
  QTest::addColumn<QByteArray>("system");
  QTest::addColumn<QByteArray>("detail");
  QTest::addColumn<QByteArray>("output");
  // FILE stands for the file in the system's notation.
  QTest::addColumn<QString>("told");
  // Each failure on a line of its own, after a mark.
  const QString log_failed =
      QStringLiteral("変換できなかったログがあります（1 件）。\n\n・");
  const QString message_failed = QStringLiteral(
      "書き込めなかったメッセージファイルがあります（1 件）。\n\n・");
  QTest::newRow("reading a log: the system's reason")
      << int(Step::kReadingLog) << "a.log" << int(Reason::kSystem)
      << QByteArray("Permission denied") << QByteArray() << QByteArray()
      << log_failed + QStringLiteral(
                          "ログ「FILE」を読めませんでした。"
                          "理由: Permission denied");
  QTest::newRow("reading a log: a folder")
      << int(Step::kReadingLog) << "a.log" << int(Reason::kFolderIsNoLog)
      << QByteArray() << QByteArray() << QByteArray()
      << log_failed + QStringLiteral(
                          "ログ「FILE」を読めませんでした。"
                          "理由: ログファイルではなくフォルダです。");
  QTest::newRow("reading a log: a pipe")
      << int(Step::kReadingLog) << "a.log" << int(Reason::kIsDeviceOrPipe)
      << QByteArray() << QByteArray() << QByteArray()
      << log_failed + QStringLiteral(
                          "ログ「FILE」を読めませんでした。"
                          "理由: デバイス、パイプまたはソケットで、"
                          "通常のファイルではありません。");
  QTest::newRow("converting a log")
      << int(Step::kConvertingLog) << "a.log" << int(Reason::kNotEnoughMemory)
      << QByteArray() << QByteArray() << QByteArray()
      << log_failed + QStringLiteral(
                          "ログ「FILE」を変換できませんでした。"
                          "理由: メモリが足りません。");
  QTest::newRow("making the output folder")
      << int(Step::kMakingOutputFolder) << "a.l" << int(Reason::kSystem)
      << QByteArray("File exists") << QByteArray() << QByteArray()
      << log_failed + QStringLiteral(
                          "作成ディレクトリ「FILE」を作成できません"
                          "でした。理由: File exists");
  // The system's words come first and the explanation follows in brackets, so this row needs both
  // Why and SystemText.
  QTest::newRow("making the output folder: a file in the way")
      << int(Step::kMakingOutputFolder) << "a.l"
      << int(Reason::kNotAFolderInTheWay) << QByteArray("File exists")
      << QByteArray() << QByteArray()
      << log_failed + QStringLiteral(
                          "作成ディレクトリ「FILE」を作成できません"
                          "でした。理由: File exists"
                          "（フォルダではないものが同じ名前で存在します）");
  // Detail carries the name that cannot be used, and the message repeats it in its reason. The
  // last row uses the same field for the folder inside the Maildir.
  QTest::newRow("making the output folder: a name of dots")
      << int(Step::kMakingOutputFolder) << ".."
      << int(Reason::kCannotNameAFolder) << QByteArray() << QByteArray("..")
      << QByteArray()
      << log_failed + QStringLiteral(
                          "作成ディレクトリ「FILE」を作成できません"
                          "でした。理由: 「..」は新しいフォルダの名前に"
                          "できません。");
  QTest::newRow("writing a message: a pipe of its name")
      << int(Step::kWritingMessage) << "a.l/00101.eml"
      << int(Reason::kNotRegularFile) << QByteArray() << QByteArray()
      << QByteArray()
      << message_failed +
             QStringLiteral(
                 "メッセージファイル「FILE」を書き込めませんでした。"
                 "理由: 通常のファイルではありません。");
  QTest::newRow("writing a message: a link of its name")
      << int(Step::kWritingMessage) << "a.l/00101.eml"
      << int(Reason::kSymbolicLinkInTheWay) << QByteArray() << QByteArray()
      << QByteArray()
      << message_failed +
             QStringLiteral(
                 "メッセージファイル「FILE」を書き込めませんでした。"
                 "理由: 同じ名前のシンボリックリンクがあります"
                 "（リンク先には書き込みません）。");
  QTest::newRow("writing the mbox file")
      << int(Step::kWritingOutput) << "all.mbox" << int(Reason::kSystem)
      << QByteArray("No space left on device") << QByteArray()
      << QByteArray(kMboxKind.data(), kMboxKind.size())
      << QStringLiteral(
             "書き込めなかった mbox ファイルがあります（1 件）。\n\n・"
             "mbox ファイル「FILE」を書き込めませんでした。"
             "理由: No space left on device");
  QTest::newRow("delivering into the Maildir: a folder of it")
      << int(Step::kWritingOutput) << "md" << int(Reason::kSystem)
      << QByteArray("Permission denied") << QByteArray("md/new")
      << QByteArray(kMaildirKind.data(), kMaildirKind.size())
      << QStringLiteral(
             "書き込めなかった Maildir があります（1 件）。\n\n・"
             "Maildir「FILE」に書き込めませんでした。"
             "理由: 「md/new」: Permission denied");
}

void TestForm1::failuresAreToldInJapanese() {
  QFETCH(int, what);
  QFETCH(QString, file);
  QFETCH(int, why);
  QFETCH(QByteArray, system);
  QFETCH(QByteArray, detail);
  QFETCH(QByteArray, output);
  QFETCH(QString, told);
  QVERIFY(makeWindow());
  const QString path = Native(logs_ + "/" + file);
  // Put together field by field, so reasons that are hard to bring about in a test, such as a full
  // disk or too little memory, are covered without a run.
  Failure failure;
  failure.What = static_cast<Step>(what);
  failure.Path = path.toStdString();
  failure.Why = static_cast<Reason>(why);
  failure.SystemText = system.toStdString();
  failure.Detail = detail.toStdString();
  // The kinds of output are names that live as long as the program.
  if (output == kMboxKind.data()) failure.Output = kMboxKind;
  if (output == kMaildirKind.data()) failure.Output = kMaildirKind;
  BoxAnswers answers({QMessageBox::Ok});
  // Returns only when the box has been answered, so its text is recorded by the time it is
  // compared.
  window_->reportFailures({failure});
  QVERIFY(answers.allAnswered());
  QCOMPARE(answers.titles(), QStringList({" Error!!"}));
  // Both paths are put into the system's notation: on Windows "md/new" is expected with a
  // backslash, as the window shows it.
  QCOMPARE(
      answers.boxes[0].text,
      told.replace(QLatin1String("FILE"), path)
          .replace(QLatin1String("md/new"), Native(QStringLiteral("md/new"))));
}

void TestForm1::driveThatCannotBeReadIsRefused() {
#ifdef Q_OS_WIN
  QSKIP("Drive1 offers the system's drives: a test cannot take one away");
#endif
  QVERIFY(makeWindow());
  // Taken away only after the window has listed it as a drive, so the entry is there but its
  // folder can no longer be read.
  QVERIFY(QDir(home_).removeRecursively());
  auto* drive1 = control<QComboBox>("Drive1");
  const int before = drive1->currentIndex();
  const int home = drive1->findData(Native(home_));
  // The home folder must be listed and must not be the current entry, because choosing the current
  // entry again would change nothing and start no handler.
  QVERIFY(home >= 0 && home != before);
  BoxAnswers answers({QMessageBox::Ok});
  drive1->setCurrentIndex(home);
  QVERIFY(answers.allAnswered());
  QCOMPARE(answers.titles(), QStringList({" Drive?"}));
  // The refusal has to undo the choice: the box returns to the earlier entry and the viewed folder
  // stays, so the two still agree.
  QCOMPARE(drive1->currentIndex(), before);
  QCOMPARE(window_->viewedFolder(), Native(logs_));
}

void TestForm1::chooseEditor_data() {
  // LOGS/ and QUOTED are replaced in the test, when the temporary folder is known. The blank at
  // the end of each command belongs to it and separates it from the file appended later.
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QStringList>("selected");
  QTest::addColumn<bool>("doubleClick");
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("expected");  // the new command, or empty
  const QStringList files = {"aa.exe", "bb.exe", "my editor"};
  QTest::newRow("double-click, OK") << files << QStringList{"bb.exe"} << true
                                    << int(QMessageBox::Ok) << "LOGS/bb.exe ";
  // Named in reverse order on purpose: the first in the list, aa.exe, is offered, and not the
  // first in this column.
  QTest::newRow("several selected, the first is offered")
      << files << QStringList{"bb.exe", "aa.exe"} << false
      << int(QMessageBox::Ok) << "LOGS/aa.exe ";
  QTest::newRow("a name with a blank is quoted")
      << files << QStringList{"my editor"} << false << int(QMessageBox::Ok)
      << "QUOTED ";
  QTest::newRow("Cancel") << files << QStringList{"aa.exe"} << true
                          << int(QMessageBox::Cancel) << QString();
}

void TestForm1::chooseEditor() {
  QFETCH(QStringList, files);
  QFETCH(QStringList, selected);
  QFETCH(bool, doubleClick);
  QFETCH(int, answer);
  QFETCH(QString, expected);
  for (const QString& name : files) writeFile(logs_ + "/" + name, "x");
  // Kept to show that Cancel leaves the settings file as it was, byte for byte.
  const QByteArray before = ReadAll(prog_ + "/qdv.ini");
  QVERIFY(makeWindow());
  expected.replace("LOGS/", Native(logs_ + "/"));
  expected.replace("QUOTED", QString::fromStdString(platform::QuoteForCommand(
                                 Native(logs_ + "/my editor").toStdString())));

  BoxAnswers answers({QMessageBox::StandardButton(answer)});
  auto* file1 = control<QListWidget>("File1");
  if (doubleClick) {
    const auto found = file1->findItems(selected[0], Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    const QPoint at = file1->visualItemRect(found[0]).center();
    // A user's double-click begins with a single one, which selects the entry; the second event
    // then opens the question for it.
    QTest::mouseClick(file1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(file1->viewport(), Qt::LeftButton, {}, at);
  } else {
    select(selected);
    window_->ChooseEditor();
  }
  QVERIFY(answers.allAnswered());
  QCOMPARE(answers.titles(), QStringList({" Editor?"}));
  // After Cancel there is no new command, but the question still named one. The only such row uses
  // aa.exe, which needs no quotes, so its path and a blank are enough.
  const QString offered =
      expected.isEmpty() ? Native(logs_ + "/" + selected[0]) + " " : expected;
  QCOMPARE(answers.boxes[0].text,
           QStringLiteral("呼び出すエディタを．．．\n\n") + offered +
               QStringLiteral("\n\n．．．に設定します。よろしいですか？"));
  const QByteArray after = ReadAll(prog_ + "/qdv.ini");
  if (expected.isEmpty()) {
    QCOMPARE(QString::fromStdString(settings_->EditorCommand),
             QStringLiteral("old-editor --flag "));
    QCOMPARE(after, before);
  } else {
    QCOMPARE(QString::fromStdString(settings_->EditorCommand), expected);
    // Splitting at LF leaves the CR at the end of each line, so the expected line ends in one. The
    // editor is the third line, at index 2, where writeSettings put it.
    const QList<QByteArray> lines = after.split('\n');
    QVERIFY(lines.size() >= 3);
    QCOMPARE(QString::fromStdString(
                 platform::SettingsTextFromFile(lines[2].toStdString())),
             "[Editor]=" + expected + "\r");
  }
}

void TestForm1::openInEditorStartsOneEditorPerSelectedFile() {
  const QStringList names = {"a.log", kShellName, "c.log", "日本語.log"};
  for (const QString& name : names) writeFile(logs_ + "/" + name, "x");
  // The program's path contains a blank and is quoted, and an argument follows. The command must
  // be split into "/opt/my ed/ed" and "--new", with the file as a further argument.
  writeSettings(logs_, QString::fromStdString(
                           platform::QuoteForCommand("/opt/my ed/ed")) +
                           QStringLiteral(" --new "));
  QVERIFY(makeWindow());
  // Nothing is selected yet, so the command must do nothing and not fall back on some entry of the
  // list.
  trigger("edit");
  QVERIFY(started_.isEmpty());

  select({"日本語.log", kShellName, "a.log"});
  trigger("edit");
  // One start for each selected file, and none for c.log, which is listed but not selected. The
  // name with the blank sorts before a.log, because a blank comes before a dot.
  QList<QStringList> expected;
  // In list order, which is by name.
  for (const QString& name :
       {QString(kShellName), QString("a.log"), QString("日本語.log")})
    expected << QStringList{"/opt/my ed/ed", "--new",
                            Native(logs_ + "/" + name)};
  QCOMPARE(started_, expected);
}

void TestForm1::openInEditorPassesThePathAsOneArgument() {
  const QString out = temp_->filePath(QStringLiteral("out"));
  QVERIFY(QDir().mkpath(out));
  for (const QString& name : {QString(kShellName), QString("plain.log")})
    writeFile(logs_ + "/" + name, "x");
  // The program started here leaves one .args file for each start in the folder out, its first
  // argument, holding the further argument it was given and a line feed.
  const std::string command =
      platform::QuoteForCommand(PLIMBER_EDITOR_STANDIN) + " " +
      platform::QuoteForCommand(Native(out).toStdString()) + " ";
  writeSettings(logs_, QString::fromStdString(command));
  // Must come before makeWindow, which decides there whether starts are only recorded.
  real_start_ = true;
  QVERIFY(makeWindow());
  select({kShellName, "plain.log"});
  trigger("edit");
  const QStringList filter = {QStringLiteral("*.args")};
  // The editors run as processes of their own and nobody waits for them, so the test waits for
  // what they write, for up to 20 seconds.
  QTRY_COMPARE_WITH_TIMEOUT(QDir(out).entryList(filter, QDir::Files).size(), 2,
                            20000);
  // Two independent processes finish in no fixed order, so their records are compared as a set.
  QSet<QString> recorded;
  for (const QString& name : QDir(out).entryList(filter, QDir::Files))
    recorded << QString::fromUtf8(ReadAll(out + "/" + name));
  QCOMPARE(recorded, QSet<QString>({Native(logs_ + "/" + kShellName) + "\n",
                                    Native(logs_ + "/plain.log") + "\n"}));
  // A relative "touch pwned" would write into the current folder of whatever ran it, so both the
  // folder of the logs and that of the test are looked at.
  QVERIFY(!QFileInfo::exists(logs_ + "/pwned"));
  QVERIFY(!QFileInfo::exists(QDir::current().filePath("pwned")));
}

// "z" in the settings: on Windows the Windows folder's write.exe where it
// is there, else Notepad (here: a Windows folder without write.exe); the
// Options window shows the editor in use, and "edit" starts it.
void TestForm1::theDefaultEditorIsOneTheSystemHas() {
  writeFile(logs_ + "/a.log", "x");
  writeSettings(logs_, QStringLiteral("z"));
  QVERIFY(makeWindow());
  const QString editor = QString::fromStdString(settings_->EditorCommand);
#ifdef Q_OS_WIN
  // Only the end is compared, without regard to case, as the folder before it depends on the
  // system. The command ends in a blank, which is trimmed before it is used as a path.
  QVERIFY2(
      editor.endsWith(QStringLiteral("\\notepad.exe "), Qt::CaseInsensitive),
      qPrintable(editor));
  QVERIFY(QFileInfo(editor.trimmed()).isFile());
#else
  QCOMPARE(editor, QStringLiteral("xdg-open "));
#endif
  // The label of the Options window must name the editor found and not the "z" from the settings.
  QCOMPARE(window_->optionsWindow()->findChild<QLabel*>("Label3")->text(),
           QStringLiteral("★★%1★★").arg(editor));
  select({"a.log"});
  trigger("edit");
  QCOMPARE(started_,
           QList<QStringList>({{editor.trimmed(), Native(logs_ + "/a.log")}}));
}

void TestForm1::openInEditorReportsAnEditorThatCannotStart_data() {
  // TEMP/ becomes the temporary folder, and EDITOR in the reason becomes the program as the user
  // wrote it, without the blank at the end.
  QTest::addColumn<QString>("editor");  // under the test's folder: TEMP/
  QTest::addColumn<QString>("reason");  // EDITOR: the program as named
  QTest::newRow("not there") << "TEMP/no-such-editor "
                             << "プログラム「EDITOR」が見つかりません。";
  QTest::newRow("not on the search path")
      << "no-such-editor-of-plimber "
      << "プログラム「EDITOR」が見つかりません。";
  QTest::newRow("a folder")
      << "TEMP/tools "
      << "「EDITOR」はフォルダで、プログラムではありません。";
  QTest::newRow("not a program") << "TEMP/tools/notes.txt "
                                 << "「EDITOR」はプログラムではありません。";
#ifndef Q_OS_WIN
  QTest::newRow("not allowed to run")
      << "TEMP/tools/editor.sh "
      << "プログラム「EDITOR」の実行が許可されていません。";
  QTest::newRow("a quote not closed")
      << "\"TEMP/tools/ed "
      << "コマンドの二重引用符（\"）が閉じていません。";
#endif
  // A command made only of blanks has no program in it, so nothing can be named in the reason.
  QTest::newRow("no editor") << " "
                             << "エディタが指定されていません。";
}

// Started for real: the reason is the window's own, in Japanese, naming the
// program.
void TestForm1::openInEditorReportsAnEditorThatCannotStart() {
  QFETCH(QString, editor);
  QFETCH(QString, reason);
  // Two files are selected, but one answer is planned: the first failure must end the command, or
  // the same message would come for every file. The expected text names a.log, the first of them.
  for (const char* name : {"a.log", "b.log"})
    writeFile(logs_ + "/" + name, "x");
  const QString tools = temp_->filePath(QStringLiteral("tools"));
  QVERIFY(QDir().mkpath(tools));
  writeFile(tools + "/notes.txt", "shopping: seeds\r\n");
  // A program to the eye, but not marked as one that may be run.
  writeFile(tools + "/editor.sh", "#!/bin/sh\n");
  // Marked as executable, so on POSIX the refusal must come from what the file contains and not
  // from its permissions. editor.sh is the opposite case, with a script's first line but no
  // permission to run.
  QVERIFY(QFile::setPermissions(tools + "/notes.txt",
                                QFile::ReadOwner | QFile::WriteOwner |
                                    QFile::ExeOwner | QFile::ReadOther |
                                    QFile::ExeOther));
  editor = Native(editor.replace(QLatin1String("TEMP/"), temp_->path() + "/"));
  writeSettings(logs_, editor);
  real_start_ = true;
  QVERIFY(makeWindow());
  select({"a.log", "b.log"});
  BoxAnswers answers({QMessageBox::Ok});
  trigger("edit");
  QVERIFY(answers.allAnswered());
  QCOMPARE(answers.titles(), QStringList({" Editor!!"}));
  // The program as the message names it. In the row with the open quote that character is taken
  // off, though the line that repeats the command still shows it.
  QString program = editor.trimmed();
  if (program.startsWith(QLatin1Char('"'))) program.remove(0, 1);
  reason.replace(QLatin1String("EDITOR"), program);
  QCOMPARE(answers.boxes[0].text,
           QStringLiteral("エディタを起動できませんでした。\n\n"
                          "エディタ: %1\nファイル: %2\n理由: %3\n\n"
                          "ファイル一覧でエディタのプログラムをダブルクリック"
                          "すると、呼び出すエディタを変更できます。")
               .arg(editor.trimmed(), Native(logs_ + "/a.log"), reason));
}

void TestForm1::helpPage_data() {
  // Both paths are relative to the temporary folder, and an empty page means that none is written.
  // The row with inst/bin and inst/share/plimber has the page outside the program's folder, in the
  // data folder next to it.
  QTest::addColumn<QString>("page");  // where the page is, under the temp
  QTest::addColumn<QString>("programDir");
  QTest::addColumn<bool>("found");
  QTest::addColumn<bool>("opener");  // the system has a program for it
  QTest::newRow("beside the program") << "prog/qdv.htm"
                                      << "prog" << true << true;
#ifndef Q_OS_WIN
  // Installed on Windows, the page is beside the program.
  QTest::newRow("installed with the data") << "inst/share/plimber/qdv.htm"
                                           << "inst/bin" << true << true;
#endif
  QTest::newRow("missing") << ""
                           << "inst/bin" << false << true;
  QTest::newRow("nothing opens it") << "prog/qdv.htm"
                                    << "prog" << true << false;
}

void TestForm1::helpPage() {
  QFETCH(QString, page);
  QFETCH(QString, programDir);
  QFETCH(bool, found);
  QFETCH(bool, opener);
  opener_ = opener;
  QVERIFY(QFile::remove(prog_ + "/qdv.htm"));
  const QString page_path = temp_->filePath(page);
  if (!page.isEmpty()) {
    QVERIFY(QDir().mkpath(QFileInfo(page_path).path()));
    writeFile(page_path, "<html></html>");
  }
  QVERIFY(QDir().mkpath(temp_->filePath(programDir)));
  // makeWindow takes the program's folder and the settings file from prog_, so the settings have
  // to be written again after it changes.
  prog_ = temp_->filePath(programDir);
  writeSettings(logs_, QStringLiteral("ed "));
  QVERIFY(makeWindow());
  BoxAnswers answers({QMessageBox::Ok});
  trigger("helphtml");
  // In the first rows the page must be handed to open_url, and a box appears only when that
  // service returns false. Without a page, open_url must not be called at all.
  if (found) {
    QCOMPARE(
        opened_,
        QList<QUrl>({QUrl::fromLocalFile(QDir::cleanPath(Native(page_path)))}));
    if (opener) {
      QVERIFY(answers.boxes.isEmpty());
    } else {
      QVERIFY(answers.allAnswered());
      QCOMPARE(answers.titles(), QStringList({" help!!"}));
      QCOMPARE(answers.boxes[0].text,
               QStringLiteral("ヘルプファイル「%1」を開けませんでした。\n"
                              "理由: ページを開くプログラムが見つかりません。")
                   .arg(Native(QDir::cleanPath(page_path))));
    }
  } else {
    QVERIFY(opened_.isEmpty());
    // The message names the place beside the program, even where the page could also have been
    // found in the data folder.
    QCOMPARE(answers.titles(), QStringList({" help?"}));
    QVERIFY(answers.boxes[0].text.contains(Native(prog_ + "/qdv.htm")));
  }
}

void TestForm1::statusReset_data() {
  // The handler is an object name that the test turns into the fitting mouse event, or into
  // trigger for a menu entry. The second column tells whether the bold font is gone afterwards.
  QTest::addColumn<QString>("handler");
  QTest::addColumn<bool>("resets");
  QTest::newRow("edit") << "edit" << false;
  QTest::newRow("run") << "run" << false;
  QTest::newRow("helphtml") << "helphtml" << false;
  QTest::newRow("Check1") << "Check1" << false;
  QTest::newRow("option") << "option" << true;
  QTest::newRow("version") << "version" << true;
  QTest::newRow("ini_file") << "ini_file" << true;
  QTest::newRow("Dir1") << "Dir1" << true;
  QTest::newRow("Drive1") << "Drive1" << true;
  QTest::newRow("File1") << "File1" << true;
  QTest::newRow("tool bar") << "Toolbar1" << true;
}

// A finished run leaves the status font bold until a handler resets it.
void TestForm1::statusReset() {
  QFETCH(QString, handler);
  QFETCH(bool, resets);
  writeFile(logs_ + "/a.log", "x");
  QVERIFY(QDir(logs_).mkdir(QStringLiteral("sub")));
  QVERIFY(makeWindow());
  // A run without a selection is the quickest way to a bold status font, and it needs no answer.
  trigger("run");  // nothing selected: no question, just the end
  QVERIFY(window_->statusBold());

  // Only the double-click in File1 asks something, whether to set the editor, and Cancel keeps the
  // settings as they are. For the other handlers the answer is left over.
  BoxAnswers answers({QMessageBox::Cancel});
  if (handler == "Check1") {
    QTest::mouseClick(control<QCheckBox>("Check1"), Qt::LeftButton);
  } else if (handler == "Dir1") {
    auto* dir1 = control<QTreeWidget>("Dir1");
    QTreeWidgetItem* sub = dir1->currentItem()->child(0);
    QVERIFY(sub != nullptr);
    const QPoint at = dir1->visualItemRect(sub).center();
    QTest::mouseClick(dir1->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(window_->statusBold());  // a single click only selects
    // The folder changes on the double-click only. The check before it shows that a single click
    // has no effect on the status font.
    QTest::mouseDClick(dir1->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(window_->viewedFolder(), Native(logs_ + "/sub"));
  } else if (handler == "Drive1") {
    auto* drive1 = control<QComboBox>("Drive1");
    // Another drive that can be read: the home folder is one on POSIX.
    int other = drive1->findData(Native(home_));
    // Where the home folder is not among the drives, findData gives -1 and the first other
    // readable drive is taken. The current one is left out, as choosing it again would change
    // nothing.
    for (int i = 0; i < drive1->count() && other < 0; ++i) {
      const QString root = drive1->itemData(i).toString();
      if (i != drive1->currentIndex() && QDir(root).isReadable()) other = i;
    }
    QVERIFY(other >= 0);
    drive1->setCurrentIndex(other);
    QCOMPARE(window_->viewedFolder(), drive1->itemData(other).toString());
  } else if (handler == "File1") {
    auto* file1 = control<QListWidget>("File1");
    const QPoint at = file1->visualItemRect(file1->item(0)).center();
    QTest::mouseClick(file1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(file1->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(answers.titles(), QStringList({" Editor?"}));
  } else if (handler == "Toolbar1") {
    // "dev" runs helphtml, which keeps the font; the button resets it.
    clickButton(QStringLiteral("dev"));
  } else {
    // The menu entries: edit, run and helphtml keep the bold font; option, version and ini_file
    // reset it.
    trigger(qPrintable(handler));
  }
  QCOMPARE(window_->statusBold(), !resets);
}

void TestForm1::check1TogglesFullAuto() {
  QVERIFY(makeWindow());
  auto* check1 = control<QCheckBox>("Check1");
  QTest::mouseClick(check1, Qt::LeftButton);
  QVERIFY(check1->isChecked());
  QTest::mouseClick(check1, Qt::LeftButton);
  QVERIFY(!check1->isChecked());
}

// What a Full Auto run over the same logs shows and writes is the same
// whatever the number of workers.
void TestForm1::workersChangeNothingTheUserSees_data() {
  QTest::addColumn<int>("jobs");
  QTest::newRow("2 workers") << 2;
  QTest::newRow("4 workers") << 4;
}

void TestForm1::workersChangeNothingTheUserSees() {
  QFETCH(int, jobs);
  // Everything of one run that a user could notice, gathered so that two runs can be compared
  // field by field.
  struct Seen {
    QStringList boxes;  // title and text of each question, in order
    QMap<QString, QByteArray> files;
    QString status1, status2, progress;
    bool bold;
    int beeps;
  };
  // Makes a folder of its own for each number of workers, j1 or j4 for example, fills it with the
  // same files, and runs them through a new window. beeps_ is set back, since it would otherwise
  // add up over both runs.
  auto run = [this](int workers) {
    const QString folder = temp_->filePath(QStringLiteral("j%1").arg(workers));
    writeMixedLogs(folder);
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    writeSettings(folder, QStringLiteral("ed "));
    jobs_ = workers;
    beeps_ = 0;
    // Value-initialised, so that a run that fails on the way returns no boxes; the check for three
    // boxes below then ends the test.
    Seen seen{};
    if (!makeWindow()) return seen;
    QTest::mouseClick(control<QCheckBox>("Check1"), Qt::LeftButton);
    select(names);
    // The start question, then the two files that are not logs, skipped.
    BoxAnswers answers({QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok});
    trigger("run");
    if (!answers.allAnswered()) return seen;
    // The start question names the output folder, which differs.
    for (const BoxAnswers::Box& box : answers.boxes)
      seen.boxes << box.title + "|" +
                        QString(box.text).replace(Native(folder), "FOLDER");
    // Includes the logs themselves as well as the messages, so a run that changed its input would
    // show up too.
    seen.files = FilesBelow(folder);
    seen.status1 = window_->statusText(1);
    seen.status2 = window_->statusText(2);
    seen.progress = window_->progressText();
    seen.bold = window_->statusBold();
    seen.beeps = beeps_;
    return seen;
  };
  // One worker gives the reference. It is checked by itself first, because two runs that are wrong
  // in the same way would still be equal.
  const Seen one = run(1);
  const Seen many = run(jobs);
  QCOMPARE(one.boxes.size(), 3);
  QVERIFY(one.boxes[0].startsWith(" start?|"));
  // The two questions come in list order, notes1.txt before tray.txt, whichever worker gets to its
  // file first.
  QVERIFY(one.boxes[1].startsWith(" log?|notes1.txt "));
  QVERIFY(one.boxes[2].startsWith(" log?|tray.txt "));
  // 7 files: 5 logs and 2 that are not, each done with.
  QCOMPARE(one.progress, QStringLiteral("7/7"));
  QCOMPARE(one.status1, QStringLiteral("end"));
  QVERIFY(one.boxes[0].contains("FOLDER"));
  // At least one file must lie in each of the three output folders, or equal but empty results
  // would pass.
  for (const char* folder : {"gar/", "tra/", "tri/"}) {
    QVERIFY2(std::any_of(one.files.keyBegin(), one.files.keyEnd(),
                         [&](const QString& path) {
                           return path.startsWith(QLatin1String(folder));
                         }),
             folder);
  }

  QCOMPARE(many.boxes, one.boxes);
  // The names are compared before the contents: a difference in the names is printed by QCOMPARE,
  // while the second check can only say that something differs.
  QCOMPARE(many.files.keys(), one.files.keys());
  QVERIFY(many.files == one.files);
  QCOMPARE(many.status1, one.status1);
  QCOMPARE(many.status2, one.status2);
  QCOMPARE(many.progress, one.progress);
  QCOMPARE(many.bold, one.bold);
  QCOMPARE(many.beeps, one.beeps);
}

// While the workers convert, the window draws itself and handles events;
// the commands that would start another run or change what the run reads
// are off until it ends.
void TestForm1::windowHandlesEventsWhileARunGoes() {
  makeWindowForLongRun();
  // A check that fails inside makeWindowForLongRun returns from there only, so the test must stop
  // itself.
  if (QTest::currentTestFailed()) return;
  QAction* start = nullptr;
  for (QAction* action : control<QToolBar>("Toolbar1")->actions())
    if (action->data().toString() == QLatin1String("start")) start = action;
  QVERIFY(start != nullptr);
  // The controls that a run reads from or that change what it reads. With the four commands below,
  // nine things have to be off in every tick.
  const QList<QWidget*> inputs = {
      control<QWidget>("File1"), control<QWidget>("Dir1"),
      control<QWidget>("Drive1"), control<QWidget>("Combo1"),
      control<QWidget>("Check1")};
  const QList<QAction*> commands = {control<QAction>("run"),
                                    control<QAction>("edit"),
                                    control<QAction>("option"), start};

  int ticks_during_run = 0;
  int enabled_during_run = 0;
  QStringList progress;
  // With an interval of 0 it fires whenever the event loop has nothing else to do. Ticks during
  // the run thus prove that the window's thread is handling events and not blocked.
  QTimer ticker;
  connect(&ticker, &QTimer::timeout, this, [&] {
    // Only the ticks outside the run's own questions count.
    if (!window_->runGoing() || QApplication::activeModalWidget() != nullptr)
      return;
    ++ticks_during_run;
    // Adds 1 for each control that is still on. The sum over all ticks stays 0 only if none was on
    // in a single one of them.
    for (QWidget* input : inputs) enabled_during_run += input->isEnabled();
    for (QAction* command : commands)
      enabled_during_run += command->isEnabled();
    // Notes the text only when it changes. While the list is empty, value(-1) returns an empty
    // string, so the first text is added as well.
    if (progress.value(progress.size() - 1) != window_->progressText())
      progress << window_->progressText();
    // Neither a second run nor a second question.
    trigger("run");
    clickButton(QStringLiteral("start"));
  });
  ticker.start(0);
  // Just one answer: a second start question, brought up by the ticks' attempts to start another
  // run, would be counted as unexpected.
  BoxAnswers answers({QMessageBox::Ok});
  trigger("run");
  ticker.stop();
  QVERIFY(answers.allAnswered());
  QCOMPARE(answers.titles(), QStringList({" start?"}));
  // Without this the checks on the ticks would prove nothing, as no tick would also leave the sum
  // at 0.
  QVERIFY(ticks_during_run > 0);
  QCOMPARE(enabled_during_run, 0);
  // Counted up one log at a time, never past the logs selected.
  for (int i = 0; i < progress.size(); ++i) {
    // A text such as "1/3" is split into the logs done and the logs selected. The first must grow
    // from one entry to the next; a step may be skipped when two logs end between two ticks.
    const QStringList parts = progress[i].split('/');
    QCOMPARE(parts.value(1), QStringLiteral("3"));
    if (i > 0)
      QVERIFY(parts[0].toInt() > progress[i - 1].split('/')[0].toInt());
  }
  QCOMPARE(window_->progressText(), QStringLiteral("3/3"));
  QCOMPARE(window_->statusText(1), QStringLiteral("end"));
  QCOMPARE(EmlFiles(logs_ + "/lon").size(), 999);
  QVERIFY(!window_->runGoing());
  // The run must hand back all that it switched off, or the window could not be used again.
  for (QWidget* input : inputs) QVERIFY(input->isEnabled());
  for (QAction* command : commands) QVERIFY(command->isEnabled());
}

// Closing the window during a run lets the run end, then closes it.
void TestForm1::closingDuringARunWaitsForItsEnd() {
  makeWindowForLongRun();
  if (QTest::currentTestFailed()) return;
  bool shown_after_close = false;
  QTimer closer;
  closer.setSingleShot(false);
  connect(&closer, &QTimer::timeout, this, [&] {
    // Waits until the start question is answered and the run is really going; closing earlier
    // would test something else.
    if (!window_->runGoing() || QApplication::activeModalWidget() != nullptr)
      return;
    // Stopped before close(), so that the window is asked to close once only and has to remember
    // the request until the run ends.
    closer.stop();
    window_->close();
    shown_after_close = window_->isVisible();
  });
  closer.start(0);
  BoxAnswers answers({QMessageBox::Ok});
  trigger("run");
  QVERIFY(answers.allAnswered());
  // The timer stops only in the branch that closes the window, so this shows that the request came
  // during the run. The window was still visible right after it and is hidden once trigger has
  // returned.
  QVERIFY(!closer.isActive());
  QVERIFY(shown_after_close);
  QVERIFY(!window_->isVisible());
  QCOMPARE(window_->statusText(1), QStringLiteral("end"));
  // The run was not cut short: the long log has all its 999 files, and travel99.log, which comes
  // after it, has its 4.
  QCOMPARE(EmlFiles(logs_ + "/lon").size(), 999);
  QCOMPARE(EmlFiles(logs_ + "/tra").size(), 4);
}

}  // namespace plimber

// Supplies main with the application object that widgets need, and runs the private slots. The
// include that follows is needed because a class with Q_OBJECT is declared in this source file and
// not in a header.
QTEST_MAIN(plimber::TestForm1)
#include "tst_form1.moc"
