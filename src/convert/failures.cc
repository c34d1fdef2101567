/*
 * Records a log's failure and words failures in English. FailLog marks the report and adds to the
 * list in one step, so the two agree; FailureText chooses the sentence by the activity.
 */
#include "convert/failures.h"

namespace plimber {

void FailLog(Activity what, std::string_view path, std::string_view reason,
             LogReport* report, std::vector<Failure>* failures) {
  report->Outcome = LogOutcome::kFailed;
  failures->push_back({std::string(path), what, std::string(reason)});
}

std::string FailureText(const Failure& failure) {
  switch (failure.What) {
    case Activity::kMakingOutputFolder:
      return failure.Path +
             ": cannot make the output folder: " + failure.Reason;
    case Activity::kWritingMbox:
      return "cannot write the mbox file " + failure.Path + ": " +
             failure.Reason;
    case Activity::kWritingMaildir:
      return "cannot deliver into the Maildir " + failure.Path + ": " +
             failure.Reason;
    // Other activities give path and reason alone, as in "a.log: no access".
    default:
      return failure.Path + ": " + failure.Reason;
  }
}

}  // namespace plimber
