// Every label of the Options and About windows shows its whole text in the
// fonts installed: nothing is cut off at a border.
#include <QLabel>
#include <QtTest>

#include "forms/frm_about.h"
#include "forms/frm_options.h"

namespace plimber {
namespace {

class QuietHost : public OptionsHost {
 public:
  QString shownFolder() const override { return {}; }
  void setFolderPath(const QString&) override {}
  void reportSettingsError(const QString&) override {}
};

// The text as the label draws it: a line break at its end shows nothing.
QString Drawn(const QLabel& label) {
  QString text = label.text();
  while (text.endsWith(QLatin1String("\r\n"))) text.chop(2);
  return text;
}

bool Fits(const QLabel& label) {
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
  const QFontMetrics metrics = label.fontMetrics();
  return metrics.horizontalAdvance(Drawn(label)) <= room.width() &&
         metrics.height() <= room.height();
}

}  // namespace

class TestWindowTexts : public QObject {
  Q_OBJECT

 private slots:
  void labelsShowTheirWholeText_data();
  void labelsShowTheirWholeText();

 private:
  Program program_{nullptr};
  QuietHost host_;
};

void TestWindowTexts::labelsShowTheirWholeText_data() {
  QTest::addColumn<QString>("window");
  QTest::newRow("options") << "options";
  QTest::newRow("about") << "about";
}

void TestWindowTexts::labelsShowTheirWholeText() {
  QFETCH(QString, window);
  Settings& s = program_.Settings;
  s.DefaultDir = "/home/user/ログ/趣味のフォーラム";
  s.EditorCommand = "/usr/bin/mousepad ";
  s.DirNameLength = 3;
  FrmOptions options(program_, host_);
  FrmAbout about([](const QUrl&) {});
  QWidget& shown = window == QLatin1String("options")
                       ? static_cast<QWidget&>(options)
                       : static_cast<QWidget&>(about);
  shown.show();
  const QList<QLabel*> labels = shown.findChildren<QLabel*>();
  QVERIFY(!labels.isEmpty());
  QStringList clipped;
  for (const QLabel* label : labels)
    if (!Fits(*label)) clipped << label->objectName();
  QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1String(", "))));
}

}  // namespace plimber

QTEST_MAIN(plimber::TestWindowTexts)
#include "tst_windowtexts.moc"
