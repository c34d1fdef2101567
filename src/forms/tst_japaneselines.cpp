// Japanese texts broken into lines where a reader expects a line to end,
// in the windows' own font: never inside a word, a path on a line of its
// own, and every line within the width it was given.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include "forms/japanese_font.h"
#include "forms/japanese_lines.h"
#include "forms/message_box.h"

namespace plimber {
namespace {

// The places where `broken` has a line break that `text` has not, as
// positions in `text`.
QList<qsizetype> BreaksMade(const QString& broken) {
  QList<qsizetype> breaks;
  qsizetype at = 0;
  for (const QChar c : broken) {
    if (c == kLineBreak)
      breaks << at;
    else
      ++at;
  }
  return breaks;
}

// Whether a break at `at` falls inside one of `words` where `text` holds
// it.
QString BrokenWord(const QString& text, const QList<qsizetype>& breaks,
                   const QStringList& words) {
  for (const QString& word : words) {
    for (qsizetype from = text.indexOf(word); from >= 0;
         from = text.indexOf(word, from + 1)) {
      for (const qsizetype at : breaks)
        if (at > from && at < from + word.size()) return word;
    }
  }
  return QString();
}

}  // namespace

class TestJapaneseLines : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void neverInsideAWord_data();
  void neverInsideAWord();
  void phrasesFillTheLine_data();
  void phrasesFillTheLine();
  void ownLineBreaksStay();
  void messageBoxesKeepTheirLines();

 private:
  QFontMetrics metrics() const { return QFontMetrics(JapaneseUiFont(9)); }
  int em() const { return metrics().horizontalAdvance(QChar(0x6F22)); }
};

void TestJapaneseLines::initTestCase() {
  QApplication::setQuitOnLastWindowClosed(false);
}

void TestJapaneseLines::neverInsideAWord_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("words");  // what no line break may split
  QTest::newRow("message files of a folder")
      << QStringLiteral(
             "「/home/user/ログ/趣味のフォーラム/aaa」のメッセージ"
             "ファイル 188 件を書き込めませんでした。理由: "
             "許可されていない操作です")
      << QStringList{"書き込めませんでした", "メッセージファイル", "「/",
                     "許可されていない",     "操作です",           "188 件"};
  QTest::newRow("the editor section")
      << QStringLiteral(
             "\u3000メイン画面の「ＦｉｌｅＬｉｓｔＢｏｘ」でエディタを"
             "選択しダブルクリックしてください。\u3000現在のエディタ"
             "は．．．")
      << QStringList{"してください", "現在の", "ダブルクリック",
                     "エディタ",     "選択し", "．．．",
                     "」で"};
  QTest::newRow("the default folder section")
      << QStringLiteral(
             "\u3000メイン画面の「ＤｉｒＬｉｓｔＢｏｘ」で見えている"
             "状況が設定されます。\u3000現在のディレクトリは．．．")
      << QStringList{"見えている", "設定されます", "現在の", "ディレクトリ",
                     "」で"};
  QTest::newRow("a settings file that cannot be read")
      << QStringLiteral(
             "設定ファイル「C:\\Users\\山田\\AppData\\Roaming\\"
             "plimber\\qdv.ini」を読めませんでした。既定の設定で始め"
             "ます。")
      << QStringList{"読めませんでした", "「C:\\", "既定の", "始めます",
                     "設定ファイル"};
  QTest::newRow("the full auto tip")
      << QStringLiteral("複数選択実行時の問い合わせを一切行ないません。")
      << QStringList{"問い合わせ", "行ないません"};
  QTest::newRow("an editor that cannot start")
      << QStringLiteral(
             "エディタを起動できませんでした。理由: プログラム"
             "「xdg-open」が見つかりません。")
      << QStringList{"起動できませんでした", "見つかりません", "xdg-open"};
}

// At every width from a dozen characters to a wide box: the text comes back
// whole, no line is wider than the width, and no word is split.
void TestJapaneseLines::neverInsideAWord() {
  QFETCH(QString, text);
  QFETCH(QStringList, words);
  const QFontMetrics fm = metrics();
  for (int chars = 12; chars <= 40; ++chars) {
    const int width = chars * em();
    const QString broken = BreakLines(text, fm, width);
    QCOMPARE(QString(broken).remove(kLineBreak), text);
    for (const QString& line : DrawnLines(broken))
      QVERIFY2(
          fm.horizontalAdvance(line.trimmed()) <= width,
          qPrintable(QStringLiteral("%1 characters: %2").arg(chars).arg(line)));
    const QString split = BrokenWord(text, BreaksMade(broken), words);
    QVERIFY2(
        split.isEmpty(),
        qPrintable(QStringLiteral("%1 characters: %2 in %3")
                       .arg(chars)
                       .arg(split, QString(broken).replace(kLineBreak, '/'))));
  }
}

void TestJapaneseLines::phrasesFillTheLine_data() {
  QTest::addColumn<QStringList>("lines");
  // The width is that of the widest line, so each line holds as much as
  // fits and the next phrase would not.
  QTest::newRow("a path on a line of its own")
      << QStringList{QStringLiteral("設定ファイル"),
                     QStringLiteral("「/home/user/.config/plimber/qdv.ini」を"),
                     QStringLiteral("読めませんでした。")};
  QTest::newRow("a long path after its separators, not after its first")
      << QStringList{QStringLiteral("ログ"),
                     QStringLiteral("「/home/user/documents/forum/"),
                     QStringLiteral("logs/1999/garden01.log」を"),
                     QStringLiteral("読めませんでした。")};
  QTest::newRow("a sentence after the last that ends")
      << QStringList{QStringLiteral("エディタを起動できませんでした。"),
                     QStringLiteral("ファイル一覧でエディタのプログラムを"),
                     QStringLiteral("ダブルクリックしてください。")};
  QTest::newRow("blanks between words") << QStringList{
      QStringLiteral("Process failed "), QStringLiteral("to start")};
}

void TestJapaneseLines::phrasesFillTheLine() {
  QFETCH(QStringList, lines);
  const QFontMetrics fm = metrics();
  int width = 0;
  for (const QString& line : lines)
    width = qMax(width, fm.horizontalAdvance(line.trimmed()));
  const QString broken = BreakLines(lines.join(QString()), fm, width);
  QCOMPARE(broken.split(kLineBreak), lines);
}

// The text's own lines stay, each broken on its own; CR LF ends a line as
// LF does.
void TestJapaneseLines::ownLineBreaksStay() {
  const QFontMetrics fm = metrics();
  const QString text = QStringLiteral(
      "\u3000■\u3000エディタの指定\r\n\r\n"
      "\u3000ログの参照、整形等に呼び出すエディタを指定できます。\r\n");
  const QString broken = BreakLines(text, fm, 12 * em());
  QCOMPARE(QString(broken).remove(kLineBreak), text);
  const QStringList lines = DrawnLines(broken);
  QCOMPARE(lines.first(), QStringLiteral("\u3000■\u3000エディタの指定"));
  QCOMPARE(lines.at(1), QString());
  QCOMPARE(lines.last(), QString());
  QVERIFY(lines.size() >= 5);
  for (const QString& line : lines) QVERIFY(!line.contains(QLatin1Char('\r')));
  // A text that fits is left as it is.
  QCOMPARE(BreakLines(text, fm, 40 * em()), text);
}

// A box shows the lines it was given: the system's own wrapping, which
// breaks anywhere, finds nothing to wrap. Its details keep one line each.
void TestJapaneseLines::messageBoxesKeepTheirLines() {
  const QString path = QStringLiteral(
      "/home/user/documents/趣味のフォーラム/1999年/園芸会議室のログ/aaa");
  const QString text =
      QStringLiteral(
          "「%1」のメッセージファイル 188 件を書き込めませんでした。"
          "理由: 許可されていない操作です")
          .arg(path);
  const QString details =
      QStringLiteral("%1/00101.eml 許可されていない操作です").arg(path);
  QStringList drawn;
  int labelWidth = 0;
  int widest = 0;
  QTextEdit::LineWrapMode wrap = QTextEdit::WidgetWidth;
  QTimer look;
  connect(&look, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    look.stop();
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    drawn = DrawnLines(label->text());
    labelWidth = label->contentsRect().width() - 2 * label->margin();
    for (const QString& line : drawn)
      widest = qMax(widest, label->fontMetrics().horizontalAdvance(line));
    wrap = box->findChild<QTextEdit*>()->lineWrapMode();
    box->close();
  });
  look.start(5);
  ShowWarning(nullptr, QStringLiteral(" Error!!"), text, details);
  QVERIFY2(drawn.size() >= 3, qPrintable(drawn.join(QLatin1Char('|'))));
  QCOMPARE(drawn.join(QString()), text);
  QVERIFY2(widest <= labelWidth,
           qPrintable(QStringLiteral("%1 px of text in %2 px")
                          .arg(widest)
                          .arg(labelWidth)));
  QVERIFY(drawn.first().startsWith(QStringLiteral("「")));
  QCOMPARE(wrap, QTextEdit::NoWrap);
}

}  // namespace plimber

QTEST_MAIN(plimber::TestJapaneseLines)
#include "tst_japaneselines.moc"
