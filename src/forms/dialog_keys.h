// The keys of the Options and About windows, as in a dialog of Windows:
// Esc presses the window's "cancel", which hides the window, and Enter
// presses the button that has the focus.
#ifndef PLIMBER_FORMS_DIALOG_KEYS_H_
#define PLIMBER_FORMS_DIALOG_KEYS_H_

class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace plimber {

// Presses `cancel` when `event` is Esc without modifiers, and then accepts
// the event. Returns whether it did; other keys are the caller's.
bool PressCancelOnEscape(QKeyEvent* event, QAbstractButton* cancel);

// Presses the button of `window` that has the focus when `event` is Enter
// (either key) without modifiers, and then accepts the event. Returns
// whether it did: Enter in a box that takes text presses nothing.
bool PressFocusedButtonOnEnter(QKeyEvent* event, QWidget* window);

}  // namespace plimber

#endif  // PLIMBER_FORMS_DIALOG_KEYS_H_
