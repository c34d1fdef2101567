#include "forms/message_box.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QTextEdit>
#include <algorithm>

#include "forms/japanese_font.h"
#include "forms/japanese_lines.h"

namespace plimber {
namespace {

// The longest line of a box, in characters of the width of "漢".
constexpr int kLineCharacters = 32;

// Breaks the text of `box` into lines and makes its label as wide as the
// longest, so that the box's own sizing, which wraps a wide text anywhere,
// finds nothing to wrap.
void BreakBoxText(QMessageBox& box) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label == nullptr || label->text().isEmpty()) return;
  const QFontMetrics metrics(label->font());
  // The box grows no wider than this (QMessageBox's own limit).
  const QScreen* screen = box.screen();
  const int screen_width =
      screen != nullptr ? screen->availableGeometry().width() : 1024;
  const int widest =
      screen_width <= 1024 ? screen_width : std::min(screen_width - 480, 1000);
  // The room the rest of the box takes beside the text: its margins and
  // icon, measured with a label far wider than them.
  constexpr int kProbe = 10000;
  label->setMinimumWidth(kProbe);
  box.layout()->invalidate();
  const int beside = box.layout()->totalMinimumSize().width() - kProbe;
  // A little more than the text itself: rounding and the label's own
  // margins.
  const int slack = 2 * label->margin() + 4;
  const int width =
      std::min(kLineCharacters * metrics.horizontalAdvance(QChar(0x6F22)),
               widest - beside - slack);
  const QString broken = BreakLines(label->text(), metrics, width);
  int longest = 0;
  for (const QString& line : DrawnLines(broken))
    longest = std::max(longest, metrics.horizontalAdvance(line));
  label->setMinimumWidth(longest + slack);
  box.layout()->invalidate();
  if (broken != label->text()) box.setText(broken);
  // One line of the details per line, never wrapped.
  for (QTextEdit* details : box.findChildren<QTextEdit*>())
    details->setLineWrapMode(QTextEdit::NoWrap);
}

// Breaks a box's text when it is shown, before its own sizing.
class LineBreaker : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* box = qobject_cast<QMessageBox*>(watched)) BreakBoxText(*box);
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void PrepareMessageBox(QMessageBox& box) {
  // A box is a window of its own and does not take its owner's font.
  box.setFont(JapaneseUiFont(9));
  box.setTextFormat(Qt::PlainText);
  // Once, however often the box is prepared.
  const QString breaker = QStringLiteral("plimber_line_breaker");
  if (box.findChild<QObject*>(breaker, Qt::FindDirectChildrenOnly) == nullptr) {
    auto* filter = new LineBreaker(&box);
    filter->setObjectName(breaker);
    box.installEventFilter(filter);
  }
}

void ShowWarning(QWidget* owner, const QString& title, const QString& text,
                 const QString& details) {
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, owner);
  PrepareMessageBox(box);
  if (!details.isEmpty()) box.setDetailedText(details);
  box.exec();
}

}  // namespace plimber
