#include "forms/japanese_lines.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <string_view>
#include <vector>

namespace plimber {
namespace {

// How good a place between two characters is for a line to end.
enum class Place : unsigned char {
  kNever,   // inside what must stay on one line
  kAnyway,  // between characters: when nothing better fits
  kPath,    // after a separator inside a path
  kPhrase,  // where a phrase ends
};

bool IsIn(std::u32string_view set, char32_t c) {
  return set.find(c) != std::u32string_view::npos;
}

bool IsHiragana(char32_t c) { return c >= 0x3041 && c <= 0x3096; }

bool IsKatakana(char32_t c) {
  return (c >= 0x30A1 && c <= 0x30FA) || (c >= 0xFF66 && c <= 0xFF9D);
}

bool IsKanji(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF) ||
         c == U'々' || c == U'〆';
}

bool IsLatin(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z') || (c >= 0xFF10 && c <= 0xFF19) ||
         (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A);
}

// Where a word of its own begins after kana.
bool StartsAWord(char32_t c) {
  return IsKanji(c) || IsKatakana(c) || IsLatin(c);
}

constexpr std::u32string_view kClosingBrackets = U"」』）】〕〉》］｝";
constexpr std::u32string_view kOpeningBrackets = U"「『（【〔〈《［｛";
// Marks after which a sentence or clause goes on with a new phrase.
constexpr std::u32string_view kPhraseEnds = U"。、，！？｡､";
// The kana that stand alone between two kanji as particles ("名の先頭"),
// where other kana there belong to the word ("書き込む").
constexpr std::u32string_view kParticles = U"のをにはがでとへもやか";
// What a line never begins with: closing and small marks, the long vowel
// mark, small kana.
constexpr std::u32string_view kNoLineStart =
    U"、。，．・：；？！ー～…‥）」』】〕〉》］｝ぁぃぅぇぉっゃゅょゎゕゖ"
    U"ァィゥェォッャュョヮヵヶ々ゝゞヽヾ｡｣､･ｰﾞﾟｧｨｩｪｫｯｬｭｮ),.:;!?%";
// What a line never ends with: opening marks.
constexpr std::u32string_view kNoLineEnd = U"「『（【〔〈《［｛([{";

bool IsPathSeparator(char32_t c) { return c == '/' || c == '\\'; }

bool IsBlank(char32_t c) { return c == ' ' || c == '\t'; }

// The place before cs[k], 0 < k < cs.size().
Place PlaceBefore(const std::u32string& cs, size_t k) {
  const char32_t a = cs[k - 1];
  const char32_t b = cs[k];
  if (IsBlank(b)) return Place::kNever;
  if (IsBlank(a)) {
    // A number keeps the counter after it: "188 件".
    const bool counted = k >= 2 && cs[k - 2] >= '0' && cs[k - 2] <= '9' &&
                         (IsKanji(b) || IsHiragana(b) || IsKatakana(b));
    return counted ? Place::kNever : Place::kPhrase;
  }
  if (IsIn(kNoLineEnd, a)) return Place::kNever;
  if (b == U'　' && a != U'　') return Place::kPhrase;
  if (IsIn(kOpeningBrackets, b)) return Place::kPhrase;
  if (QChar::isMark(b) || IsIn(kNoLineStart, b)) return Place::kNever;
  // A closing bracket keeps the particle that follows it: "「…」を".
  if (IsIn(kPhraseEnds, a) || (IsIn(kClosingBrackets, a) && !IsHiragana(b)))
    return Place::kPhrase;
  if (IsHiragana(a) && StartsAWord(b)) {
    const bool inside_a_word =
        k >= 2 && IsKanji(cs[k - 2]) && IsKanji(b) && !IsIn(kParticles, a);
    if (!inside_a_word) return Place::kPhrase;
  }
  // After a separator of a path, but not after the one it starts with
  // ("「/", "C:\", "\\server").
  if (IsPathSeparator(a) && !IsPathSeparator(b) && k >= 2) {
    const char32_t before = cs[k - 2];
    if (before != U'「' && before != ':' && !IsPathSeparator(before) &&
        !IsBlank(before))
      return Place::kPath;
  }
  return Place::kAnyway;
}

// The width of characters [from, to) of a line, less the blanks and CR at
// its end, which show nothing.
int WidthOf(const QString& text, const std::vector<qsizetype>& at, size_t from,
            size_t to, const QFontMetrics& metrics) {
  qsizetype end = at[to];
  while (end > at[from] && (text[end - 1] == QLatin1Char(' ') ||
                            text[end - 1] == QLatin1Char('\t') ||
                            text[end - 1] == QLatin1Char('\r')))
    --end;
  return metrics.horizontalAdvance(text.mid(at[from], end - at[from]));
}

// Adds to *breaks the positions (in `text`) where the line text[from, to)
// breaks.
void BreakLine(const QString& text, qsizetype from, qsizetype to,
               const QFontMetrics& metrics, int width,
               std::vector<qsizetype>* breaks) {
  // The line's characters, and where each begins in `text`.
  std::u32string cs;
  std::vector<qsizetype> at;
  for (qsizetype i = from; i < to;) {
    at.push_back(i);
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < to && text[i + 1].isLowSurrogate()) {
      cs.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
      i += 2;
    } else {
      cs.push_back(c.unicode());
      i += 1;
    }
  }
  at.push_back(to);
  const size_t n = cs.size();
  std::vector<Place> places(n + 1, Place::kNever);
  for (size_t k = 1; k < n; ++k) places[k] = PlaceBefore(cs, k);

  size_t start = 0;
  while (start < n && WidthOf(text, at, start, n, metrics) > width) {
    // The furthest place of each kind that leaves the line narrow enough.
    size_t best[4] = {0, 0, 0, 0};
    size_t first = 0;  // the first place at all, for a line that nothing fits
    for (size_t k = start + 1; k < n; ++k) {
      if (places[k] == Place::kNever) continue;
      if (first == 0) first = k;
      if (WidthOf(text, at, start, k, metrics) > width) break;
      best[static_cast<int>(places[k])] = k;
    }
    size_t end = 0;
    for (const Place kind : {Place::kPhrase, Place::kPath, Place::kAnyway}) {
      if (best[static_cast<int>(kind)] != 0) {
        end = best[static_cast<int>(kind)];
        break;
      }
    }
    if (end == 0) end = first;
    if (end == 0) return;  // nowhere to break: the line stays whole
    breaks->push_back(at[end]);
    start = end;
  }
}

}  // namespace

QString BreakLines(const QString& text, const QFontMetrics& metrics,
                   int width) {
  std::vector<qsizetype> breaks;
  qsizetype from = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != QLatin1Char('\n') &&
        text[i] != kLineBreak)
      continue;
    BreakLine(text, from, i, metrics, width, &breaks);
    from = i + 1;
  }
  QString broken;
  broken.reserve(text.size() + static_cast<qsizetype>(breaks.size()));
  qsizetype copied = 0;
  for (const qsizetype at : breaks) {
    broken += QStringView(text).mid(copied, at - copied);
    broken += kLineBreak;
    copied = at;
  }
  broken += QStringView(text).mid(copied);
  return broken;
}

QStringList DrawnLines(const QString& text) {
  QStringList lines;
  qsizetype from = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != QLatin1Char('\n') &&
        text[i] != kLineBreak)
      continue;
    qsizetype end = i;
    if (end > from && text[end - 1] == QLatin1Char('\r')) --end;
    lines << text.mid(from, end - from);
    from = i + 1;
  }
  return lines;
}

PhraseLabel::PhraseLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

int PhraseLabel::textWidth(int width) const {
  const QMargins frame = contentsMargins();
  return width - frame.left() - frame.right() - 2 * margin();
}

QString PhraseLabel::brokenText() const {
  return BreakLines(text(), fontMetrics(), textWidth(width()));
}

int PhraseLabel::heightForWidth(int width) const {
  QStringList lines =
      DrawnLines(BreakLines(text(), fontMetrics(), textWidth(width)));
  // A line break at the end shows nothing.
  while (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
  const QMargins frame = contentsMargins();
  return fontMetrics().size(0, lines.join(QLatin1Char('\n'))).height() +
         frame.top() + frame.bottom() + 2 * margin();
}

QSize PhraseLabel::sizeHint() const {
  return QSize(width(), heightForWidth(width()));
}

QSize PhraseLabel::minimumSizeHint() const { return sizeHint(); }

void PhraseLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  const int m = margin();
  const QRect room = contentsRect().adjusted(m, m, -m, -m);
  style()->drawItemText(&painter, room, alignment(), palette(), isEnabled(),
                        brokenText(), foregroundRole());
}

}  // namespace plimber
