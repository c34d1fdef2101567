// The message boxes of the windows: their texts as written, in the windows'
// own Japanese font, so that a question reads like the window it comes
// from, with their lines broken where a Japanese reader expects them
// (japanese_lines.h) rather than inside a word.
#ifndef PLIMBER_FORMS_MESSAGE_BOX_H_
#define PLIMBER_FORMS_MESSAGE_BOX_H_

#include <QString>

class QMessageBox;
class QWidget;

namespace plimber {

// Gives `box` the windows' font and makes it show its texts as plain text.
// When it is shown, its text is broken into lines (BreakLines) of at most
// about 32 characters, or what the screen has room for, and the box is as
// wide as its longest line, which the system then leaves whole; the lines
// of its details are never broken.
void PrepareMessageBox(QMessageBox& box);

// A warning with an OK button over `owner`; returns once it is closed.
// `details`, when not empty, can be unfolded below the text.
void ShowWarning(QWidget* owner, const QString& title, const QString& text,
                 const QString& details = QString());

}  // namespace plimber

#endif  // PLIMBER_FORMS_MESSAGE_BOX_H_
