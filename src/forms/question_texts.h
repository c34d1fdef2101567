// The words of the run's questions as the window asks them, and of its
// notice about a folder-name length that no run can use.
#ifndef PLIMBER_FORMS_QUESTION_TEXTS_H_
#define PLIMBER_FORMS_QUESTION_TEXTS_H_

#include <string_view>

#include "convert/run_question.h"
#include "forms/question.h"

namespace plimber {

// The box that asks `question`.
Question QuestionBox(const RunQuestion& question);

// The box that tells the user that `text` is no folder-name length a run
// can use.
Question BadDirNameLengthBox(std::string_view text);

}  // namespace plimber

#endif  // PLIMBER_FORMS_QUESTION_TEXTS_H_
