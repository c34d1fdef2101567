// frmAbout: its texts, its two links handed to a stand-in for the desktop,
// and how it hides and goes.
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "forms/frm_about.h"
#include "forms_config.h"

namespace plimber {

// Drives the about window through its child widgets, which are found by object name. Qt Test runs
// init() and cleanup() around each test function and each data row, so each starts with a new
// window and an empty opened_. The window gets a callback in place of the desktop; it records the
// address in opened_, which the link tests then compare with the configured addresses. Hiding and
// discarding are told apart by flushing deferred deletions and looking at window_. The last test
// starts the two built programs and compares their answer with the version on the label.
class TestFrmAbout : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void texts();
  void linksLook();
  void mailLinkOpensMailto();
  void webLinkOpensAddressWithoutBlanks();
  void otherClicksOpenNothing();
  void tabReachesTheLinksAndEnterOpensThem();
  void cancelAndEscHide();
  void closeBoxDiscards();
  void programsTellTheVersionShown_data();
  void programsTellTheVersionShown();

 private:
  // A missing name ends the whole run through qFatal, so callers use the result without a null
  // check.
  QLabel* label(const char* name) {
    auto* l = window_->findChild<QLabel*>(QLatin1String(name));
    if (l == nullptr) qFatal("no label %s", name);
    return l;
  }
  // deleteLater() takes effect only in an event loop, which the tests don't return to; this
  // carries out the pending deletions at once.
  static void discardDeleted() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QList<QUrl> opened_;
  // Turns null by itself when the window is destroyed, which is how the tests see a discard.
  QPointer<FrmAbout> window_;
};

void TestFrmAbout::init() {
  // One test object serves all the test functions, so addresses from the test before would still
  // be here.
  opened_.clear();
  window_ = new FrmAbout([this](const QUrl& url) {
    opened_ << url;
    return true;
  });
  window_->show();
}

// After closeBoxDiscards() the pointer is already null, and deleting null does nothing.
void TestFrmAbout::cleanup() { delete window_.data(); }

void TestFrmAbout::texts() {
  QCOMPARE(window_->windowTitle(), QStringLiteral("     version infomation"));
  QVERIFY(!window_->windowIcon().isNull());
  QCOMPARE(label("lblTitle")->text(), QStringLiteral("ZEBB-2 (Plimber)"));
  QVERIFY(label("lblTitle")->font().bold());
  // programsTellTheVersionShown() picks the version out of this text and relies on the same three
  // blanks before the date.
  QCOMPARE(label("Label2")->text(), QStringLiteral(" version 1.0.8   1999.11"));
  QVERIFY(!label("lblDescription")->text().isEmpty());
  QCOMPARE(label("Label1")->text(), QString::fromUtf8(kMakerMailAddress));
  // The label has a blank on each side; the address that is opened must not.
  QCOMPARE(label("lblDisclaimer")->text(),
           QStringLiteral(" %1 ").arg(QString::fromUtf8(kMakerWebAddress)));
}

void TestFrmAbout::linksLook() {
  for (const char* name : {"Label1", "lblDisclaimer"}) {
    QLabel* link = label(name);
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::red));
    QVERIFY(link->font().bold());
    QVERIFY(link->font().underline());
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
  }
}

void TestFrmAbout::mailLinkOpensMailto() {
  QTest::mouseClick(label("Label1"), Qt::LeftButton);
  // QCOMPARE leaves the function on failure, so first() is not reached with an empty list.
  QCOMPARE(opened_.size(), 1);
  QCOMPARE(opened_.first().toString(),
           QStringLiteral("mailto:") + QString::fromUtf8(kMakerMailAddress));
  QCOMPARE(opened_.first().scheme(), QStringLiteral("mailto"));
}

void TestFrmAbout::webLinkOpensAddressWithoutBlanks() {
  QTest::mouseClick(label("lblDisclaimer"), Qt::LeftButton);
  QCOMPARE(opened_.size(), 1);
  QCOMPARE(opened_.first().toString(), QString::fromUtf8(kMakerWebAddress));
  QVERIFY(opened_.first().isValid());
}

void TestFrmAbout::otherClicksOpenNothing() {
  // Three clicks that must not count: the wrong button on a link, a label that is no link, and the
  // window itself.
  QTest::mouseClick(label("Label1"), Qt::RightButton);
  QTest::mouseClick(label("lblTitle"), Qt::LeftButton);
  QTest::mouseClick(window_, Qt::LeftButton);
  QVERIFY(opened_.isEmpty());
}

// Without the mouse: the window opens on "cancel", Tab goes to each link
// in turn, Enter or the space bar opens the one with the focus, and Enter
// on "cancel" hides the window.
void TestFrmAbout::tabReachesTheLinksAndEnterOpensThem() {
  // Only an active window has a focus widget.
  QVERIFY(QTest::qWaitForWindowActive(window_));
  auto* cancel = window_->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
  QTRY_COMPARE(QApplication::focusWidget(), cancel);
  QTest::keyClick(cancel, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), label("Label1"));
  QTest::keyClick(label("Label1"), Qt::Key_Return);
  QTest::keyClick(label("Label1"), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), label("lblDisclaimer"));
  QTest::keyClick(label("lblDisclaimer"), Qt::Key_Space);
  // Comparing the whole list checks the order too, and that no Tab opened anything.
  QCOMPARE(opened_, QList<QUrl>({QUrl(QStringLiteral("mailto:") +
                                      QString::fromUtf8(kMakerMailAddress)),
                                 QUrl(QString::fromUtf8(kMakerWebAddress))}));
  QTest::keyClick(label("lblDisclaimer"), Qt::Key_Tab);
  // Tab wraps round after the second link, so the cycle has three stops.
  QCOMPARE(QApplication::focusWidget(), cancel);
  QTest::keyClick(cancel, Qt::Key_Return);
  QVERIFY(!window_->isVisible());
}

void TestFrmAbout::cancelAndEscHide() {
  window_->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
  QVERIFY(!window_->isVisible());
  // Hidden could also mean about to be deleted; the flush shows that no deletion was pending.
  discardDeleted();
  QVERIFY(!window_.isNull());
  window_->show();
  QTest::keyClick(window_, Qt::Key_Escape);
  QVERIFY(!window_->isVisible());
  discardDeleted();
  QVERIFY(!window_.isNull());
  window_->show();
  QCOMPARE(label("Label1")->text(), QString::fromUtf8(kMakerMailAddress));
  QVERIFY(opened_.isEmpty());
}

void TestFrmAbout::closeBoxDiscards() {
  QVERIFY(window_->close());
  // Unlike cancel and Esc, the close box has the window deleted, so window_ is null after the
  // flush.
  discardDeleted();
  QVERIFY(window_.isNull());
}

void TestFrmAbout::programsTellTheVersionShown_data() {
  QTest::addColumn<QString>("program");
  QTest::addColumn<QString>("name");
  QTest::newRow("plimber") << PLIMBER_GUI_PROGRAM << "plimber";
  QTest::newRow("plimber-cli") << PLIMBER_CLI_PROGRAM << "plimber-cli";
}

void TestFrmAbout::programsTellTheVersionShown() {
  QFETCH(QString, program);
  QFETCH(QString, name);
  // From " version 1.0.8   1999.11" this captures "1.0.8".
  const QRegularExpressionMatch shown =
      QRegularExpression(QStringLiteral("^ version (\\S+)   \\d{4}\\.\\d{2}$"))
          .match(label("Label2")->text());
  QVERIFY(shown.hasMatch());
  QProcess process;
  // Starts from the inherited variables because setProcessEnvironment() replaces the whole set.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
#ifndef Q_OS_WIN
  // The Windows build has its own platform only.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                     QStringLiteral("offscreen"));
#endif
  // On Windows the window program would put its answer in a message box.
  environment.insert(
      QStringLiteral("QT_COMMAND_LINE_PARSER_NO_GUI_MESSAGE_BOXES"),
      QStringLiteral("1"));
  process.setProcessEnvironment(environment);
  process.start(program, {QStringLiteral("--version")});
  // Also false when the program could not be started; the message then gives the reason.
  QVERIFY2(process.waitForFinished(30000), qPrintable(process.errorString()));
  QCOMPARE(process.exitCode(), 0);
  // Trimming drops the line end, leaving for example "plimber 1.0.8".
  QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed(),
           name + QLatin1Char(' ') + shown.captured(1));
}

}  // namespace plimber

QTEST_MAIN(plimber::TestFrmAbout)
#include "tst_frmabout.moc"
