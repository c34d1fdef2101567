// frmOptions driven through its controls, on a settings file in a temporary
// folder and a stand-in main window.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <string>

#include "forms/frm_options.h"
#include "forms/japanese_lines.h"
#include "global/settings.h"
#include "platform/locations.h"

namespace plimber {
namespace {

// The main window as frmOptions sees it.
class TestHost : public OptionsHost {
 public:
  // Answers with whatever folder the test put in shown, so a test can move the "main window"
  // elsewhere before it presses Def_Dir.
  QString viewedFolder() const override { return shown; }
  void setFolderPath(const QString& path) override { paths_set << path; }
  void reportSettingsError(const platform::FileError& error) override {
    errors << QString::fromStdString(error.Text);
  }

  QString shown;
  // Each path the window hands over, in order, so a test can tell one call from none or several.
  QStringList paths_set;
  // Only the error's text is kept; an empty list means that no failure was reported.
  QStringList errors;
};

// Builds the text Label3 and Label5 should show for a value: "/tmp/a" becomes "★★/tmp/a★★".
QString Framed(const std::string& value) {
  return QStringLiteral("★★") + QString::fromStdString(value) +
         QStringLiteral("★★");
}

}  // namespace

// Each test gets its own temporary folder, a settings record already written to a file there, a
// reset host and a new hidden window. The tests type into Combo1 and press the buttons, then
// compare four places: the record in settings_, the file on disk, the labels, and what host_ was
// told. The window works on settings_ and host_ themselves and not on copies, so both must outlive
// it.
class TestFrmOptions : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void sectionTexts_data();
  void sectionTexts();
  void loadFillsFromSettings();
  void controlsStandInTheirSections_data();
  void controlsStandInTheirSections();
  void setStoresLength_data();
  void setStoresLength();
  void setRefusesLengthBeyond16Bits_data();
  void setRefusesLengthBeyond16Bits();
  void cancelKeepsTypedTextAndWritesNothing();
  void escPressesCancel();
  void enterPressesTheFocusedButton_data();
  void enterPressesTheFocusedButton();
  void iniFileResetShowsDefaults();
  void defDirTakesShownFolder();
  void refreshLabelsWhileHidden();
  void closeBoxDiscards();
  void failedWritesGoToHost_data();
  void failedWritesGoToHost();

 private:
  // T may be a base class: control<QWidget> finds a control of whatever kind by its name. A
  // missing name ends the run through qFatal, so the result is never null.
  template <typename T>
  T* control(const char* name) {
    T* c = window_->findChild<T*>(QLatin1String(name));
    if (c == nullptr) qFatal("no control %s", name);
    return c;
  }
  QByteArray settingsFile() const;
  QStringList settingsLines() const;
  // Clicks "set" and answers the message box it may show with OK; returns
  // the box's text, empty when none was shown.
  QString clickSetAnsweringBox();
  static void discardDeleted();

  // Holds all the files of one test; destroying it removes them from the disk.
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<Settings> settings_;
  TestHost host_;
  // Null once the window has deleted itself, which closeBoxDiscards() checks and cleanup() allows
  // for.
  QPointer<FrmOptions> window_;
};

// A failed check in here keeps the test function from running at all, so the tests can take the
// folder and the file for granted.
void TestFrmOptions::init() {
  folder_ = std::make_unique<QTemporaryDir>();
  QVERIFY(folder_->isValid());
  QDir(folder_->path()).mkpath(QStringLiteral("windows"));
  // A name outside ASCII, so that paths are tested through every conversion between the record,
  // the file and the labels.
  QDir(folder_->path()).mkpath(QStringLiteral("ログ"));
  settings_ = std::make_unique<Settings>();
  Settings& s = *settings_;
  s.WindowsDir = folder_->filePath(QStringLiteral("windows")).toStdString();
  s.SettingsPath = folder_->filePath(QStringLiteral("qdv.ini")).toStdString();
  s.DefaultDir = folder_->filePath(QStringLiteral("ログ")).toStdString();
  // The tests that expect no change look for this 3 again.
  s.DirNameLength = 3;
  // The blank at the end belongs to the command and has to show up in Label3 as well.
  s.EditorCommand = "/usr/bin/editor ";
  platform::FileError error;
  // Written before the window exists, so that tests which expect no write have real contents to
  // compare with.
  QVERIFY2(WriteSettings(*settings_, &error), error.Text.c_str());
  // The host is a plain member that lives through all the tests; without this, errors and paths of
  // an earlier test would be counted again.
  host_ = TestHost();
  host_.shown = QString::fromStdString(s.DefaultDir);
  window_ = new FrmOptions(*settings_, host_);
}

// The order matters: the window uses the settings record and goes first, and the folder goes last.
// A window that has already discarded itself leaves null here, which delete accepts.
void TestFrmOptions::cleanup() {
  delete window_.data();
  settings_.reset();
  folder_.reset();
}

// Gives the raw bytes, so that two calls can show whether anything in the file changed. A file
// that can't be opened reads as empty.
QByteArray TestFrmOptions::settingsFile() const {
  QFile file(QString::fromStdString(settings_->SettingsPath));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Lines end in CR LF on every system. The first three are [DefaultDir], [DirName] and [Editor], at
// index 0, 1 and 2. Callers use value() or mid(), which give an empty result instead of failing
// when a line is missing.
QStringList TestFrmOptions::settingsLines() const {
  // The file is in the system's code page: ANSI on Windows.
  const QByteArray bytes = settingsFile();
  return QString::fromStdString(platform::SettingsTextFromFile(std::string_view(
                                    bytes.data(), bytes.size())))
      .split(QStringLiteral("\r\n"));
}

QString TestFrmOptions::clickSetAnsweringBox() {
  QString text;
  // A timer of this call alone, so that nothing is left to fire later.
  QTimer answer;
  // A modal box keeps click() from returning, so the answer has to come from a timer that fires
  // inside the box's own event loop.
  connect(&answer, &QTimer::timeout, [&] {
    if (auto* box =
            qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      // Without the line breaks the box makes.
      text = box->text().remove(kLineBreak);
      // Closes the box and so lets the click() below return. The text has been taken by then.
      box->accept();
      answer.stop();
    }
  });
  // With interval 0 the timer fires again and again until it finds the box. If none comes, it ends
  // with this call and the text stays empty.
  answer.start(0);
  control<QPushButton>("cmdOK")->click();
  return text;
}

// Runs pending deleteLater() calls now. Without it a window due for deletion would still look
// alive to the checks that follow.
void TestFrmOptions::discardDeleted() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestFrmOptions::sectionTexts_data() {
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("text");
  QTest::newRow("Label1") << "Label1"
                          << QString::fromUtf16(
                                 u"\u3000■\u3000フォルダ自動生成\r\n"
                                 u"\r\n"
                                 u"\u3000「＊．ＥＭＬファイル」を格納するフォル"
                                 u"ダを自動生成します。\r\n"
                                 u"\u3000ログファイル名の先頭から何文字目までを"
                                 u"フォルダ名にしますか？\r\n");
  QTest::newRow("Label2")
      << "Label2"
      << QString::fromUtf16(
             u"\u3000■\u3000エディタの指定\r\n"
             u"\r\n"
             u"\u3000ログの参照、整形等に呼び出すエディタを指定できます。\r\n"
             u"\u3000メイン画面の「ＦｉｌｅＬｉｓｔＢｏｘ」でエディタを選択しダ"
             u"ブルクリックしてください。\u3000現在のエディタは．．．\r\n");
  // This text mixes wide and ordinary blanks, and its last line has a wide blank before the line
  // end.
  QTest::newRow("Label4")
      << "Label4"
      << QString::fromUtf16(
             u"\u3000■\u3000「ＱＤＶ．ＩＮＩ」の初期化\r\n"
             u"\r\n"
             u"\u3000「動作が起こらない」など、不具合が多い場合には、\r\n"
             u"「カスタマイズファイル」を初期化してみてください。\r\n"
             u"\u3000（今のところ、殆どが「On Error Resume "
             u"Next」ですので．．．。）\r\n"
             u"\u3000  w(\uFF9Fo\uFF9F)w,,OH!\u3000\r\n");
  QTest::newRow("Label6")
      << "Label6"
      << QString::fromUtf16(
             u"\u3000■\u3000デフォルト作業ディレクトリの指定\r\n"
             u"\r\n"
             u"\u3000起動時の作業ディレクトリを指定できます。\r\n"
             u"\u3000メイン画面の「ＤｉｒＬｉｓｔＢｏｘ」で見えている状況が設定"
             u"されます。\u3000現在のディレクトリは．．．\r\n");
}

void TestFrmOptions::sectionTexts() {
  QFETCH(QString, label);
  QFETCH(QString, text);
  QCOMPARE(control<QLabel>(label.toLatin1().constData())->text(), text);
}

// The constructor alone must have filled the controls, as the window is checked before it is ever
// shown.
void TestFrmOptions::loadFillsFromSettings() {
  QVERIFY(!window_->isVisible());
  QCOMPARE(window_->windowTitle(), QStringLiteral("     options"));
  QVERIFY(!window_->windowIcon().isNull());
  QVERIFY(!(window_->windowFlags() & Qt::WindowMinMaxButtonsHint));
  // The size is given in 1/1440 inch and scaled by the screen's resolution: at 96 dpi, 96 * 5745 /
  // 1440 = 383 wide and 96 * 5955 / 1440 = 397 high. Multiplying first keeps the integer division
  // from losing precision.
  QCOMPARE(window_->size(), QSize(window_->logicalDpiX() * 5745 / 1440,
                                  window_->logicalDpiY() * 5955 / 1440));
  auto* combo = control<QComboBox>("Combo1");
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  QCOMPARE(items, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  // The 3 comes from DirNameLength as set in init().
  QCOMPARE(combo->currentText(), QStringLiteral("3"));
  QCOMPARE(control<QLabel>("Label3")->text(),
           QStringLiteral("★★/usr/bin/editor ★★"));
  QCOMPARE(control<QLabel>("Label5")->text(), Framed(settings_->DefaultDir));
}

// Pairs each control with the label whose area it has to lie in.
void TestFrmOptions::controlsStandInTheirSections_data() {
  QTest::addColumn<QString>("inner");
  QTest::addColumn<QString>("section");
  QTest::newRow("Combo1") << "Combo1"
                          << "Label1";
  QTest::newRow("Label3") << "Label3"
                          << "Label2";
  QTest::newRow("Command2") << "Command2"
                            << "Label6";
  QTest::newRow("Label5") << "Label5"
                          << "Label6";
  QTest::newRow("Command1") << "Command1"
                            << "Label4";
}

// geometry() is relative to the parent, so comparing the two rectangles works only while the
// control and its section are both direct children of the window.
void TestFrmOptions::controlsStandInTheirSections() {
  QFETCH(QString, inner);
  QFETCH(QString, section);
  QWidget* widget = control<QWidget>(qPrintable(inner));
  const QRect around = control<QLabel>(qPrintable(section))->geometry();
  QVERIFY(around.contains(widget->geometry()));
  QVERIFY(window_->rect().contains(around));
  // Drawn above its section, so that it shows and takes the clicks.
  QWidget* hit = window_->childAt(widget->geometry().center());
  while (hit != nullptr && hit != widget) hit = hit->parentWidget();
  // childAt() gives the innermost widget, which for an editable combo box can be its line edit, so
  // the loop climbs until it meets the control. Ending at null means that something else covers
  // the control's centre.
  QCOMPARE(hit, widget);
}

// Each row is a text the box accepts and the number that ends up in the record and the file.
void TestFrmOptions::setStoresLength_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("stored");
  QTest::newRow("5") << "5" << 5;
  // Text without a leading number counts as 0 and is stored without complaint, as is the empty
  // box.
  QTest::newRow("no number") << "abc" << 0;
  QTest::newRow("empty") << "" << 0;
  // A half goes to the even neighbour: 2.5 gives 2, while 3.5 gives 4.
  QTest::newRow("2.5 to even") << "2.5" << 2;
  QTest::newRow("3.5 to even") << "3.5" << 4;
  // Blanks are skipped even between digits, and reading stops at the first letter: " 1 2abc" gives
  // 12.
  QTest::newRow("blanks and tail") << " 1 2abc" << 12;
  // This row and the next are the two ends of the 16-bit range, both still accepted.
  QTest::newRow("largest") << "32767" << 32767;
  QTest::newRow("smallest") << "-32768" << -32768;
}

void TestFrmOptions::setStoresLength() {
  QFETCH(QString, typed);
  QFETCH(int, stored);
  window_->show();
  control<QComboBox>("Combo1")->setEditText(typed);
  // An empty result means that no message box came up.
  QCOMPARE(clickSetAnsweringBox(), QString());
  // The braces widen the 16-bit value to int, as QCOMPARE wants the same type on both sides.
  QCOMPARE(int{settings_->DirNameLength}, stored);
  QCOMPARE(settingsLines().value(1),
           QStringLiteral("[DirName]=%1").arg(stored));
  QVERIFY(!window_->isVisible());
  // "set" may only hide the window; a deletion it had asked for would happen here.
  discardDeleted();
  QVERIFY(!window_.isNull());
  QVERIFY(host_.errors.isEmpty());
}

// The first two rows lie just one step outside the range that setStoresLength() covers.
void TestFrmOptions::setRefusesLengthBeyond16Bits_data() {
  QTest::addColumn<QString>("typed");
  QTest::newRow("32768") << "32768";
  QTest::newRow("-32769") << "-32769";
  // Rounding comes before the range check: 32767.5 goes to the even 32768, which is one too many.
  QTest::newRow("32767.5 rounds up") << "32767.5";
  // Thirty digits exceed a 64-bit integer too, so the check has to hold for numbers of any length.
  QTest::newRow("huge") << "123456789012345678901234567890";
}

void TestFrmOptions::setRefusesLengthBeyond16Bits() {
  QFETCH(QString, typed);
  const QByteArray before = settingsFile();
  window_->show();
  control<QComboBox>("Combo1")->setEditText(typed);
  const QString told = clickSetAnsweringBox();
  // clickSetAnsweringBox() has removed the breaks made for display; the one line break left
  // belongs to the message. The 3 in it is the length still in force.
  QCOMPARE(told, QStringLiteral("フォルダ名の文字数には -32768 から 32767 "
                                "までの数を指定してください。\n"
                                "文字数は 3 のままです。"));
  QCOMPARE(int{settings_->DirNameLength}, 3);
  // Comparing bytes shows any change to the file, not just one in the [DirName] line.
  QCOMPARE(settingsFile(), before);
  // Still open, with the text, so that the user can put it right.
  QVERIFY(window_->isVisible());
  QCOMPARE(control<QComboBox>("Combo1")->currentText(), typed);
}

// Cancel drops nothing from the box: the typed 7 is there when the window is shown again, although
// the record still says 3.
void TestFrmOptions::cancelKeepsTypedTextAndWritesNothing() {
  const QByteArray before = settingsFile();
  window_->show();
  control<QComboBox>("Combo1")->setEditText(QStringLiteral("7"));
  control<QPushButton>("cmdCancel")->click();
  QVERIFY(!window_->isVisible());
  discardDeleted();
  QVERIFY(!window_.isNull());
  QCOMPARE(int{settings_->DirNameLength}, 3);
  QCOMPARE(settingsFile(), before);
  window_->show();
  QCOMPARE(control<QComboBox>("Combo1")->currentText(), QStringLiteral("7"));
}

// The key goes to the window and not to the button, and must have the same effect as a click on
// cancel.
void TestFrmOptions::escPressesCancel() {
  const QByteArray before = settingsFile();
  window_->show();
  control<QComboBox>("Combo1")->setEditText(QStringLiteral("8"));
  QTest::keyClick(window_, Qt::Key_Escape);
  QVERIFY(!window_->isVisible());
  discardDeleted();
  QVERIFY(!window_.isNull());
  QCOMPARE(settingsFile(), before);
  QCOMPARE(control<QComboBox>("Combo1")->currentText(), QStringLiteral("8"));
}

void TestFrmOptions::enterPressesTheFocusedButton_data() {
  QTest::addColumn<QString>("focused");
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("hidden");         // the window after the key
  QTest::addColumn<int>("length");          // DirNameLength after it
  QTest::addColumn<QString>("defaultDir");  // "shown": the host's folder
  // The test types 7 into the box first, so a length of 7 shows that "set" took it, and 3 that it
  // was left alone.
  QTest::newRow("set") << "cmdOK" << int(Qt::Key_Return) << true << 7
                       << QString();
  QTest::newRow("set, keypad Enter")
      << "cmdOK" << int(Qt::Key_Enter) << true << 7 << QString();
  QTest::newRow("cancel") << "cmdCancel" << int(Qt::Key_Return) << true << 3
                          << QString();
  // Def_Dir stores the folder only; the 7 waiting in the box is not taken along.
  QTest::newRow("Def_Dir") << "Command2" << int(Qt::Key_Return) << false << 3
                           << "shown";
  // Enter in the length box presses nothing.
  QTest::newRow("the length box")
      << "Combo1" << int(Qt::Key_Return) << false << 3 << QString();
}

void TestFrmOptions::enterPressesTheFocusedButton() {
  QFETCH(QString, focused);
  QFETCH(int, key);
  QFETCH(bool, hidden);
  QFETCH(int, length);
  QFETCH(QString, defaultDir);
  // A folder other than DefaultDir, since otherwise a press of Def_Dir would leave no trace.
  QDir(folder_->path()).mkpath(QStringLiteral("ログ/三月"));
  host_.shown = folder_->filePath(QStringLiteral("ログ/三月"));
  // A copy, because the key may change the record.
  const std::string before = settings_->DefaultDir;
  window_->show();
  // Focus can be given and checked only in an active window.
  QVERIFY(QTest::qWaitForWindowActive(window_));
  control<QComboBox>("Combo1")->setEditText(QStringLiteral("7"));
  QWidget* target = control<QWidget>(focused.toLatin1().constData());
  target->setFocus(Qt::TabFocusReason);
  // An editable combo box may pass the focus to its line edit, so a focused child counts too.
  QTRY_VERIFY(target->hasFocus() ||
              target->isAncestorOf(QApplication::focusWidget()));
  // Sent to the widget that really has the focus, as a typed key would be. The keypad's Enter
  // carries its own modifier.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                  key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  QCOMPARE(window_->isVisible(), !hidden);
  QCOMPARE(int{settings_->DirNameLength}, length);
  // "shown" stands for the host's folder; the empty text in the other rows means that the folder
  // stays as it was.
  QCOMPARE(
      QString::fromStdString(settings_->DefaultDir),
      defaultDir == "shown" ? host_.shown : QString::fromStdString(before));
}

void TestFrmOptions::iniFileResetShowsDefaults() {
  // A reference, so the checks below see what the click has changed.
  const Settings& s = *settings_;
  window_->show();
  control<QComboBox>("Combo1")->setEditText(QStringLiteral("6"));
  control<QPushButton>("Command1")->click();
  QCOMPARE(control<QLabel>("Label5")->text(), Framed(s.WindowsDir));
  QCOMPARE(control<QLabel>("Label3")->text(),
           Framed(platform::DefaultEditorCommand(s.WindowsDir)));
  // The file gets "z" for the folder and the editor, while the record and the labels hold the
  // actual defaults.
  QCOMPARE(settingsLines().mid(0, 3),
           QStringList({"[DefaultDir]=z", "[DirName]=3", "[Editor]=z"}));
  QCOMPARE(s.DefaultDir, s.WindowsDir);
  QCOMPARE(int{s.DirNameLength}, 3);
  // The box and the main window's folder stay as they were.
  QCOMPARE(control<QComboBox>("Combo1")->currentText(), QStringLiteral("6"));
  QVERIFY(host_.paths_set.isEmpty());
  QVERIFY(window_->isVisible());
}

void TestFrmOptions::defDirTakesShownFolder() {
  QDir(folder_->path()).mkpath(QStringLiteral("ログ/二月"));
  host_.shown = folder_->filePath(QStringLiteral("ログ/二月"));
  window_->show();
  control<QPushButton>("Command2")->click();
  QCOMPARE(QString::fromStdString(settings_->DefaultDir), host_.shown);
  // The main window is told exactly once; storing the folder alone would leave it uninformed.
  QCOMPARE(host_.paths_set, QStringList{host_.shown});
  QCOMPARE(control<QLabel>("Label5")->text(),
           QStringLiteral("★★%1★★").arg(host_.shown));
  QCOMPARE(settingsLines().value(0),
           QStringLiteral("[DefaultDir]=") + host_.shown);
  // The next start reads it back.
  Settings next = *settings_;
  // Cleared so that the folder compared below can only have come from the file. The copy still has
  // the same SettingsPath.
  next.DefaultDir.clear();
  platform::FileError error;
  QVERIFY(ReadSettings(next, &error));
  QCOMPARE(QString::fromStdString(next.DefaultDir), host_.shown);
}

void TestFrmOptions::refreshLabelsWhileHidden() {
  window_->show();
  window_->hide();
  // Changes the record behind the window's back; the label follows only through refreshLabels().
  settings_->EditorCommand = "/opt/エディタ/edit ";
  window_->refreshLabels();
  window_->show();
  QCOMPARE(control<QLabel>("Label3")->text(),
           QStringLiteral("★★/opt/エディタ/edit ★★"));
  // As plain text, a command with characters such as < or & is shown as it is and not read as
  // markup.
  QCOMPARE(control<QLabel>("Label3")->textFormat(), Qt::PlainText);
  // A window made afresh after a discard fills itself from the same record.
  delete window_.data();
  // The new window takes the changed command from settings_ without a call to refreshLabels().
  window_ = new FrmOptions(*settings_, host_);
  QCOMPARE(control<QLabel>("Label3")->text(),
           QStringLiteral("★★/opt/エディタ/edit ★★"));
}

// The counterpart of cancel and Esc: the close box ends in deletion, which the flush carries out.
void TestFrmOptions::closeBoxDiscards() {
  window_->show();
  QVERIFY(window_->close());
  discardDeleted();
  QVERIFY(window_.isNull());
}

// The three buttons that write the settings file.
void TestFrmOptions::failedWritesGoToHost_data() {
  QTest::addColumn<QString>("button");
  QTest::newRow("set") << "cmdOK";
  QTest::newRow("Def_Dir") << "Command2";
  QTest::newRow(".ini-file Reset") << "Command1";
}

void TestFrmOptions::failedWritesGoToHost() {
  QFETCH(QString, button);
  // The folder "missing" is never made, so the file can't be created there on any system.
  const QString path = folder_->filePath(QStringLiteral("missing/qdv.ini"));
  settings_->SettingsPath = path.toStdString();
  window_->show();
  control<QComboBox>("Combo1")->setEditText(QStringLiteral("5"));
  // Clicked directly, without the timer that answers boxes: 5 is a valid length, and the failure
  // has to reach the host instead of a box.
  control<QPushButton>(button.toLatin1().constData())->click();
  // The system's reason goes to the main window, which names the file.
  QCOMPARE(host_.errors.size(), 1);
  QVERIFY2(!host_.errors.first().isEmpty(), "no reason given");
  QVERIFY(!QFile::exists(path));
}

}  // namespace plimber

// Supplies main() with the QApplication that the widgets need. The .moc include below is needed
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(plimber::TestFrmOptions)
#include "tst_frmoptions.moc"
