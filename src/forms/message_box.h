// The message boxes of the windows: their texts as written, in the windows'
// own Japanese font, so that a question reads like the window it comes from.
#ifndef PLIMBER_FORMS_MESSAGE_BOX_H_
#define PLIMBER_FORMS_MESSAGE_BOX_H_

#include <QString>

class QMessageBox;
class QWidget;

namespace plimber {

// Gives `box` the windows' font and makes it show its texts as plain text.
void PrepareMessageBox(QMessageBox& box);

// A warning with an OK button over `owner`; returns once it is closed.
// `details`, when not empty, can be unfolded below the text.
void ShowWarning(QWidget* owner, const QString& title, const QString& text,
                 const QString& details = QString());

}  // namespace plimber

#endif  // PLIMBER_FORMS_MESSAGE_BOX_H_
