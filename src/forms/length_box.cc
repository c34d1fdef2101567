#include "forms/length_box.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace plimber {
namespace {

// The widest text a stored length can have.
const QString kWidestLength = QStringLiteral("-32768");
// What a line edit keeps free around its text: its inner margins and the
// cursor after the last character.
constexpr int kEditChrome = 2 * 2 + 1;

}  // namespace

LengthBox::LengthBox(const QRect& place, Qt::Edge fixed_edge, QWidget* parent)
    : QComboBox(parent), place_(place), fixed_edge_(fixed_edge) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  for (int n = 1; n <= 9; ++n) addItem(QString::number(n));
  setGeometry(place_);
  connect(this, &QComboBox::editTextChanged, this, &LengthBox::followText);
}

void LengthBox::showLength(int length) { setEditText(QString::number(length)); }

void LengthBox::changeEvent(QEvent* event) {
  QComboBox::changeEvent(event);
  if (event->type() == QEvent::FontChange) fitText();
}

void LengthBox::followText(const QString& text) {
  const int item = findText(text, Qt::MatchExactly);
  if (item >= 0 && item != currentIndex()) {
    // The item's text is the text shown: the edit keeps its cursor.
    const int cursor = lineEdit()->cursorPosition();
    setCurrentIndex(item);
    lineEdit()->setCursorPosition(cursor);
  }
  fitText();
}

void LengthBox::fitText() {
  const QFontMetrics metrics = lineEdit()->fontMetrics();
  const int text = qMin(metrics.horizontalAdvance(currentText()),
                        metrics.horizontalAdvance(kWidestLength));
  const QMargins margins = lineEdit()->textMargins();
  const int field = text + kEditChrome + margins.left() + margins.right();
  // The arrow and frame around the line edit, as the style draws them.
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.rect = QRect(QPoint(0, 0), place_.size());
  const int around =
      place_.width() - style()
                           ->subControlRect(QStyle::CC_ComboBox, &option,
                                            QStyle::SC_ComboBoxEditField, this)
                           .width();
  const int wanted = qMax(place_.width(), around + field);
  if (wanted == width()) return;
  QRect area = place_;
  area.setWidth(wanted);
  if (fixed_edge_ == Qt::RightEdge) area.moveRight(place_.right());
  setGeometry(area);
}

}  // namespace plimber
