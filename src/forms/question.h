// A question the window asks the user in a modal box: its title, text,
// buttons and icon.
#ifndef PLIMBER_FORMS_QUESTION_H_
#define PLIMBER_FORMS_QUESTION_H_

#include <string>

#include "convert/run_question.h"

namespace plimber {

enum class ButtonSet { kOk, kOkCancel, kYesNo };
enum class BoxIcon { kNone, kExclamation };

struct Question {
  std::string Title;  // begins with an ASCII space (" start?")
  std::string Text;   // lines broken by CR LF
  ButtonSet Buttons = ButtonSet::kOk;
  BoxIcon Icon = BoxIcon::kNone;
  // The answer of the button that Enter presses; one of Buttons.
  Answer Default = Answer::kOk;
};

// The answer that closing the box gives: Cancel, No, or OK when that is the
// only button.
constexpr Answer EscapeAnswer(ButtonSet buttons) {
  switch (buttons) {
    case ButtonSet::kOkCancel:
      return Answer::kCancel;
    case ButtonSet::kYesNo:
      return Answer::kNo;
    case ButtonSet::kOk:
      break;
  }
  return Answer::kOk;
}

}  // namespace plimber

#endif  // PLIMBER_FORMS_QUESTION_H_
