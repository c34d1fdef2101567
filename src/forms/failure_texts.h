// A run's failures as the window tells them, in Japanese like the rest of
// the window: what was being done, the file, then the reason.
#ifndef PLIMBER_FORMS_FAILURE_TEXTS_H_
#define PLIMBER_FORMS_FAILURE_TEXTS_H_

#include <QString>
#include <vector>

#include "convert/failure.h"
#include "platform/file.h"

namespace plimber {

// The reason in Japanese where it is the program's own; the system's
// reason as the system gives it.
QString ReasonText(const Failure& failure);
QString FileErrorText(const platform::FileError& error);

// One failure on one line: "ログ「<file>」を読めませんでした。理由: <reason>"
// and the like, the file in the system's notation.
QString FailureLine(const Failure& failure);

// What failed, counted: a line for the logs that could not be converted,
// one for the message files that could not be written and one for each
// output beside them, each only when there are any.
QString FailuresHeadline(const std::vector<Failure>& failures);

// The end-of-run box about `failures`: the headline, then the logs that
// failed, then the outputs, then the message files, those of one folder
// that failed for one reason on one line with their count; at most
// `most_lines` lines, and the number of the others. *details gets every
// failure on a line of its own, when the text leaves any out or counts
// files together.
QString FailuresText(const std::vector<Failure>& failures, int most_lines,
                     QString* details);

}  // namespace plimber

#endif  // PLIMBER_FORMS_FAILURE_TEXTS_H_
