#include "forms/message_box.h"

#include <QMessageBox>

#include "forms/japanese_font.h"

namespace plimber {

void PrepareMessageBox(QMessageBox& box) {
  // A box is a window of its own and does not take its owner's font.
  box.setFont(JapaneseUiFont(9));
  box.setTextFormat(Qt::PlainText);
}

void ShowWarning(QWidget* owner, const QString& title, const QString& text,
                 const QString& details) {
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, owner);
  PrepareMessageBox(box);
  if (!details.isEmpty()) box.setDetailedText(details);
  box.exec();
}

}  // namespace plimber
