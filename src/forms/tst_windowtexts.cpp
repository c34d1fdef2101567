// Every text of the three windows shows whole in the fonts installed and the
// locale the test runs in: nothing is cut off at a border, and the main
// window and the message boxes draw in the same proportional Japanese font
// as the other two.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <map>
#include <memory>

#include "convert/failure.h"
#include "convert/log_conversion.h"
#include "forms/form1.h"
#include "forms/frm_about.h"
#include "forms/frm_options.h"
#include "forms/japanese_lines.h"
#include "forms/question_texts.h"
#include "platform/path.h"

namespace plimber {
namespace {

// The text as the label draws it: a line break at its end shows nothing.
QString Drawn(const QLabel& label) {
  QString text = label.text();
  while (text.endsWith(QLatin1Char('\n'))) {
    text.chop(1);
    if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
  }
  return text;
}

// Where each line of a section's text is drawn, in its window.
QList<QRect> LineRects(const PhraseLabel& label) {
  const QFontMetrics metrics = label.fontMetrics();
  const int m = label.margin();
  const QRect room = label.contentsRect().adjusted(m, m, -m, -m);
  QList<QRect> rects;
  int top = room.top();
  for (const QString& line : DrawnLines(label.brokenText())) {
    if (!line.trimmed().isEmpty())
      rects << QRect(room.left(), top, metrics.horizontalAdvance(line),
                     metrics.height())
                   .translated(label.pos());
    top += metrics.lineSpacing();
  }
  return rects;
}

bool Fits(const QLabel& label) {
  if (const auto* phrases = qobject_cast<const PhraseLabel*>(&label)) {
    const QRect room = label.geometry();
    for (const QRect& line : LineRects(*phrases))
      if (!room.contains(line)) return false;
    return label.heightForWidth(label.width()) <= label.height();
  }
  if (label.wordWrap()) {
    QLabel probe(Drawn(label));
    probe.setFont(label.font());
    probe.setWordWrap(true);
    probe.setMargin(label.margin());
    probe.setFrameStyle(label.frameStyle());
    return probe.heightForWidth(label.width()) <= label.height();
  }
  const QRect room = label.contentsRect().adjusted(
      label.margin(), label.margin(), -label.margin(), -label.margin());
  // Each line of the text, one under the other.
  const QSize needed = label.fontMetrics().size(0, Drawn(label));
  return needed.width() <= room.width() && needed.height() <= room.height();
}

// A check box draws its indicator and text within its own rectangle.
bool Fits(const QCheckBox& box) {
  const QSize needed = box.sizeHint();
  return needed.width() <= box.width() && needed.height() <= box.height();
}

// An editable box shows `text` whole, without scrolling it: the text and
// the cursor after it fit between the line edit's margins.
bool ShowsWhole(QComboBox& box, const QString& text) {
  box.setEditText(text);
  const QLineEdit* edit = box.lineEdit();
  const QMargins margins = edit->textMargins();
  const int room = edit->width() - margins.left() - margins.right() - 2 * 2;
  return edit->fontMetrics().horizontalAdvance(text) + 1 <= room &&
         edit->fontMetrics().height() <= edit->height();
}

// The titles the menu bar cannot show whole, or pushes out of the bar.
QStringList HiddenMenuTitles(const QMenuBar& bar) {
  QStringList hidden;
  for (QAction* action : bar.actions()) {
    const QRect place = bar.actionGeometry(action);
    const int needed = bar.fontMetrics().horizontalAdvance(action->text());
    if (place.isEmpty() || !bar.rect().contains(place) ||
        place.width() < needed)
      hidden << action->text();
  }
  return hidden;
}

// In a proportional font a narrow letter takes less room than a wide one;
// in a fixed-width font they are alike.
bool IsProportional(const QFont& font) {
  const QFontMetrics metrics(font);
  return metrics.horizontalAdvance(QStringLiteral("iiii")) <
         metrics.horizontalAdvance(QStringLiteral("WWWW"));
}

}  // namespace

class TestWindowTexts : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();

  void textsShowWhole_data();
  void textsShowWhole();
  void sectionTextsRunClearOfWhatStandsOnThem();
  void lengthBoxesShowTheirWholeValue_data();
  void lengthBoxesShowTheirWholeValue();
  void windowsDrawInOneProportionalFont_data();
  void windowsDrawInOneProportionalFont();
  void messageBoxesDrawInTheWindowsFont_data();
  void messageBoxesDrawInTheWindowsFont();

 private:
  QWidget* window(const QString& name);
  // The font the Options window's texts are drawn in.
  QFont windowsFont();

  // The help page in the program folder, which the tests otherwise leave
  // without one.
  QString helpPage() const {
    return QDir(temp_->path()).filePath(QStringLiteral("qdv.htm"));
  }
  void writeHelpPage() {
    QFile page(helpPage());
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
  }

  std::unique_ptr<QTemporaryDir> temp_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<Form1> main_;
  // Whether the system has a program that opens a page.
  bool opener_ = true;
};

void TestWindowTexts::initTestCase() {
  QApplication::setQuitOnLastWindowClosed(false);
  // A short name of its own: Label5 shows the path on one line, and a
  // longer one, in letters of any width, may not fit.
  temp_ = std::make_unique<QTemporaryDir>(
      QDir(QDir::tempPath()).filePath(QStringLiteral("tw-XXXXXX")));
  QVERIFY(temp_->isValid());
  // A long folder with Japanese in it, for Label1 and the Options window's
  // Label5.
  const QString logs = QDir::toNativeSeparators(
      temp_->filePath(QStringLiteral("ログ/趣味のフォーラム")));
  QVERIFY(QDir().mkpath(logs));
  QFile log(QDir(logs).filePath(QStringLiteral("園芸会議室のログ.log")));
  QVERIFY(log.open(QIODevice::WriteOnly));
  log.close();
  const QString prog = QDir::toNativeSeparators(temp_->path());
  Form1Services services;
  services.locate_program = [prog](Settings& s) {
    s.WindowsDir = prog.toStdString();
    s.ProgramDir = prog.toStdString();
  };
  services.choose_settings_path = [prog](Settings& s) {
    s.SettingsPath =
        (prog + QDir::separator() + QStringLiteral("qdv.ini")).toStdString();
  };
  services.open_url = [this](const QUrl&) { return opener_; };
  services.beep = [] {};
  // The settings file is made with the defaults; then the record is set.
  settings_ = std::make_unique<Settings>();
  main_ = std::make_unique<Form1>(*settings_, services);
  Settings& s = *settings_;
  // The Options window shows the default folder as text only: a long path
  // of the same length on every system, whatever the temporary folder here
  // (Windows' is much longer than Linux's /tmp).
  s.DefaultDir =
      QDir::toNativeSeparators(
          QDir::rootPath() +
          QStringLiteral("tst_windowtexts-AbCdEf/ログ/趣味のフォーラム"))
          .toStdString();
  s.EditorCommand = "/usr/bin/mousepad ";
  main_->optionsWindow()->refreshLabels();
  main_->setFolderPath(logs);
}

void TestWindowTexts::cleanupTestCase() {
  main_.reset();
  settings_.reset();
  temp_.reset();
}

QWidget* TestWindowTexts::window(const QString& name) {
  QWidget* shown = main_.get();
  if (name == QLatin1String("options")) shown = main_->optionsWindow();
  if (name == QLatin1String("about")) shown = main_->aboutWindow();
  shown->show();
  return shown;
}

void TestWindowTexts::textsShowWhole_data() {
  QTest::addColumn<QString>("window");
  QTest::newRow("main") << "main";
  QTest::newRow("options") << "options";
  QTest::newRow("about") << "about";
}

void TestWindowTexts::textsShowWhole() {
  QFETCH(QString, window);
  QWidget* shown = this->window(window);
  // A window the system could not make has nothing to measure.
  QVERIFY2(QTest::qWaitForWindowExposed(shown), "the window is not on screen");
  const QList<QLabel*> labels = shown->findChildren<QLabel*>();
  QVERIFY(!labels.isEmpty());
  QStringList clipped;
  for (const QLabel* label : labels)
    if (!Fits(*label)) clipped << label->objectName();
  for (const QCheckBox* box : shown->findChildren<QCheckBox*>())
    if (!Fits(*box)) clipped << box->objectName();
  if (auto* bar = shown->findChild<QMenuBar*>())
    clipped << HiddenMenuTitles(*bar);
  QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1String(", "))));
}

// The Options window's sections carry a box, a button or a value; no line
// of their text runs under it.
void TestWindowTexts::sectionTextsRunClearOfWhatStandsOnThem() {
  QWidget* options = window(QStringLiteral("options"));
  QVERIFY(QTest::qWaitForWindowExposed(options));
  int sections = 0;
  QStringList under;
  for (const PhraseLabel* section : options->findChildren<PhraseLabel*>()) {
    ++sections;
    for (const QWidget* other : options->findChildren<QWidget*>()) {
      if (other == section || other->parentWidget() != options ||
          !section->geometry().intersects(other->geometry()))
        continue;
      for (const QRect& line : LineRects(*section))
        if (line.intersects(other->geometry()))
          under << section->objectName() + " under " + other->objectName();
    }
  }
  QCOMPARE(sections, 4);
  QVERIFY2(under.isEmpty(), qPrintable(under.join(QLatin1String(", "))));
}

void TestWindowTexts::lengthBoxesShowTheirWholeValue_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QString>("text");
  for (const char* window : {"main", "options"}) {
    // A length as the list offers it, one that a user types, and the
    // widest that a length can be stored as.
    for (const char* text : {"3", "2.5", "-32768"})
      QTest::addRow("%s %s", window, text) << window << text;
  }
}

void TestWindowTexts::lengthBoxesShowTheirWholeValue() {
  QFETCH(QString, window);
  QFETCH(QString, text);
  auto* box =
      this->window(window)->findChild<QComboBox*>(QStringLiteral("Combo1"));
  QVERIFY(box != nullptr);
  QVERIFY2(ShowsWhole(*box, text),
           qPrintable(QStringLiteral("%1 px of text in a field of %2 px")
                          .arg(box->fontMetrics().horizontalAdvance(text))
                          .arg(box->lineEdit()->width())));
}

void TestWindowTexts::windowsDrawInOneProportionalFont_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QStringList>("controls");
  QTest::newRow("main") << "main" << QStringList{"Label1", "Label2", "Check1",
                                                 "File1",  "panel1", "Combo1"};
  QTest::newRow("options") << "options"
                           << QStringList{"Label1", "Label3", "Command1"};
  QTest::newRow("about") << "about" << QStringList{"Label2", "cmdCancel"};
}

// The font the Options window's texts are drawn in, for every control of
// every window, the main window's menu bar included.
void TestWindowTexts::windowsDrawInOneProportionalFont() {
  QFETCH(QString, window);
  QFETCH(QStringList, controls);
  const QFont reference = windowsFont();
  QVERIFY2(IsProportional(reference), qPrintable(reference.toString()));
  QWidget* shown = this->window(window);
  QList<const QWidget*> drawn;
  for (const QString& name : controls) {
    const auto* control = shown->findChild<QWidget*>(name);
    QVERIFY2(control != nullptr, qPrintable(name));
    drawn << control;
  }
  if (window == QLatin1String("main")) drawn << shown->findChild<QMenuBar*>();
  for (const QWidget* control : drawn) {
    QCOMPARE(control->fontInfo().family(), QFontInfo(reference).family());
    QCOMPARE(control->fontInfo().pointSize(), QFontInfo(reference).pointSize());
  }
}

QFont TestWindowTexts::windowsFont() {
  return window(QStringLiteral("options"))
      ->findChild<QLabel*>(QStringLiteral("Label1"))
      ->font();
}

void TestWindowTexts::messageBoxesDrawInTheWindowsFont_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<QStringList>("buttons");
  const QStringList ok{"OK"};
  QTest::newRow("start question")
      << "start question" << QStringList{"OK", "キャンセル"};
  QTest::newRow("folder question")
      << "folder question" << QStringList{"はい(&Y)", "いいえ(&N)"};
  QTest::newRow("failures") << "failures" << ok;
  // More than the box lists: the rest behind its details button.
  QTest::newRow("many failures")
      << "many failures" << QStringList{"OK", "詳細を表示..."};
  QTest::newRow("main window warning") << "main window warning" << ok;
  QTest::newRow("editor that is not there") << "editor that is not there" << ok;
  QTest::newRow("nothing opens the help page")
      << "nothing opens the help page" << ok;
  QTest::newRow("options warning") << "options warning" << ok;
}

// Each kind of box the windows show, opened as the program opens it.
void TestWindowTexts::messageBoxesDrawInTheWindowsFont() {
  QFETCH(QString, box);
  QFETCH(QStringList, buttons);
  const QFont reference = windowsFont();
  QVERIFY2(IsProportional(reference), qPrintable(reference.toString()));
  const std::string name = "園芸会議室のログ.log";
  const std::string shown = main_->viewedFolder().toStdString();
  Failure unreadable;
  unreadable.Path = platform::JoinPath(shown, name);
  unreadable.SystemText = "Permission denied";
  const std::map<QString, std::function<void()>> open = {
      {"start question",
       [&] {
         main_->Ask({RunQuestion::Kind::kStart, name,
                     OutputFolderFor(shown, name, settings_->DirNameLength),
                     false});
       }},
      {"folder question",
       [&] {
         main_->Ask({RunQuestion::Kind::kFolderExists, name,
                     OutputFolderFor(shown, name, settings_->DirNameLength),
                     false});
       }},
      {"failures", [&] { main_->reportFailures({unreadable}); }},
      {"many failures",
       [&] { main_->reportFailures(std::vector<Failure>(11, unreadable)); }},
      {"main window warning",
       // The help page is not in the program folder.
       [&] {
         main_->findChild<QAction*>(QStringLiteral("helphtml"))->trigger();
       }},
      {"editor that is not there",
       [&] {
         // Started for real: the reason is the one the system's start
         // leads to.
         const std::string editor = settings_->EditorCommand;
         settings_->EditorCommand =
             platform::JoinPath(main_->viewedFolder().toStdString(),
                                "エディタ.exe") +
             " ";
         auto* files = main_->findChild<QListWidget*>(QStringLiteral("File1"));
         files->item(0)->setSelected(true);
         main_->OpenInEditor();
         settings_->EditorCommand = editor;
       }},
      {"nothing opens the help page",
       [&] {
         writeHelpPage();
         opener_ = false;
         main_->findChild<QAction*>(QStringLiteral("helphtml"))->trigger();
         opener_ = true;
         QFile::remove(helpPage());
       }},
      {"options warning",
       [&] {
         QWidget* options = window(QStringLiteral("options"));
         options->findChild<QComboBox*>(QStringLiteral("Combo1"))
             ->setEditText(QStringLiteral("40000"));
         options->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
       }},
  };
  QString title;
  QStringList clipped;
  QList<QFontInfo> fonts;
  QStringList buttonTexts;
  QTimer look;
  connect(&look, &QTimer::timeout, [&] {
    auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (shown == nullptr || !shown->isVisible()) return;
    look.stop();
    title = shown->windowTitle();
    for (const QLabel* label : shown->findChildren<QLabel*>()) {
      if (label->text().isEmpty()) continue;  // the icon
      fonts << label->fontInfo();
      if (!Fits(*label)) clipped << label->text();
    }
    for (const QPushButton* button : shown->findChildren<QPushButton*>()) {
      fonts << button->fontInfo();
      buttonTexts << button->text();
    }
    shown->close();
  });
  look.start(5);
  // A box that never comes on screen ends the test instead of waiting in it.
  QTimer give_up;
  give_up.setSingleShot(true);
  connect(&give_up, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(widget)) box->done(0);
  });
  give_up.start(30000);
  open.at(box)();
  give_up.stop();
  QVERIFY2(!title.isEmpty(), "no message box");
  QVERIFY(!fonts.isEmpty());
  for (const QFontInfo& font : fonts) {
    QCOMPARE(font.family(), QFontInfo(reference).family());
    QCOMPARE(font.pointSize(), QFontInfo(reference).pointSize());
  }
  QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1String(", "))));
  // Qt's own button texts are in the windows' language too.
  buttonTexts.sort();
  buttons.sort();
  QCOMPARE(buttonTexts, buttons);
}

}  // namespace plimber

QTEST_MAIN(plimber::TestWindowTexts)
#include "tst_windowtexts.moc"
