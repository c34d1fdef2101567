/*
 * Turns Esc and Enter into clicks on a window's buttons, leaving an event it does not handle
 * unaccepted for the caller.
 */
#include "forms/dialog_keys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

namespace plimber {

bool PressCancelOnEscape(QKeyEvent* event, QAbstractButton* cancel) {
  if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier)
    return false;
  // A disabled button ignores click(), but the key still counts as handled.
  cancel->click();
  event->accept();
  return true;
}

bool PressFocusedButtonOnEnter(QKeyEvent* event, QWidget* window) {
  const bool enter =
      event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The keypad's Enter comes with the keypad's mark.
  if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return false;
  auto* button = qobject_cast<QAbstractButton*>(window->focusWidget());
  // The cast gives null when nothing has the focus or what has it is no button.
  if (button == nullptr || button->window() != window) return false;
  button->click();
  event->accept();
  return true;
}

}  // namespace plimber
