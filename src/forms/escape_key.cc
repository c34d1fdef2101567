/*
 * Turns a plain Esc into a click on the button, so Esc runs whatever the mouse would.
 */
#include "forms/escape_key.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace plimber {

bool PressCancelOnEscape(QKeyEvent* event, QAbstractButton* cancel) {
  if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier)
    return false;
  cancel->click();
  event->accept();
  return true;
}

}  // namespace plimber
