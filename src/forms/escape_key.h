// Esc in the Options and About windows: it presses the window's "cancel",
// which hides the window.
#ifndef PLIMBER_FORMS_ESCAPE_KEY_H_
#define PLIMBER_FORMS_ESCAPE_KEY_H_

class QAbstractButton;
class QKeyEvent;

namespace plimber {

// Presses `cancel` when `event` is Esc without modifiers, and then accepts
// the event. Returns whether it did; other keys are the caller's.
bool PressCancelOnEscape(QKeyEvent* event, QAbstractButton* cancel);

}  // namespace plimber

#endif  // PLIMBER_FORMS_ESCAPE_KEY_H_
