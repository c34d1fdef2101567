// Japanese text broken into lines where a reader expects a line to end, not
// between any two characters as the system's word wrap breaks Japanese
// ("書き込めませ／んでした"): the message boxes' texts and the Options
// window's sections.
#ifndef PLIMBER_FORMS_JAPANESE_LINES_H_
#define PLIMBER_FORMS_JAPANESE_LINES_H_

#include <QChar>
#include <QLabel>
#include <QString>
#include <QStringList>

class QFontMetrics;

namespace plimber {

// What BreakLines puts between the lines it makes: U+2028, which the
// labels draw as a line break, so that the text without it is the text as
// given.
inline constexpr QChar kLineBreak = QChar(QChar::LineSeparator);

// `text` with kLineBreak where its lines would be wider than `width` in
// `metrics`. Its own line breaks ("\n", "\r\n") stay. A line ends, by
// preference, where a phrase ends: after "。", "、", "」", "）", "？" and
// the like (a closing bracket keeps the particle after it), before "「"
// and "（", at a blank (but a number keeps its counter: "188 件"), and
// after kana where a word of kanji, katakana or
// Latin letters begins (but not inside 書き込む: a single kana between two
// kanji is part of the word unless it is a particle). The line takes as
// many of those phrases as fit. A phrase wider than a line, such as a long
// path, is broken after a separator of the path (never after its first,
// as in "「/"), and only what has no such place is broken between
// characters, never before a closing mark or a small kana.
QString BreakLines(const QString& text, const QFontMetrics& metrics, int width);

// The lines of a text as a label draws them: split at its own line breaks
// and at kLineBreak; a CR before a line break is no part of the line.
QStringList DrawnLines(const QString& text);

// A label whose text is broken by BreakLines to its width, drawn from its
// top left. text() is the text as it was given.
class PhraseLabel : public QLabel {
  Q_OBJECT

 public:
  explicit PhraseLabel(QWidget* parent = nullptr);

  // The text as drawn at the label's present width.
  QString brokenText() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The room the text has in a label `width` wide.
  int textWidth(int width) const;
};

}  // namespace plimber

#endif  // PLIMBER_FORMS_JAPANESE_LINES_H_
