// A question the program asks the user in a modal box, and the answer.
#ifndef PLIMBER_GLOBAL_QUESTION_H_
#define PLIMBER_GLOBAL_QUESTION_H_

#include <string>

namespace plimber {

enum class ButtonSet { kOk, kOkCancel, kYesNo };
enum class BoxIcon { kNone, kExclamation };
enum class Answer { kOk, kCancel, kYes, kNo };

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

// The answer of a question answered unasked, as a run that must not stop
// answers it: Yes, or OK.
constexpr Answer UnaskedAnswer(ButtonSet buttons) {
  return buttons == ButtonSet::kYesNo ? Answer::kYes : Answer::kOk;
}

}  // namespace plimber

#endif  // PLIMBER_GLOBAL_QUESTION_H_
