// A conversion run: a function of the logs to convert, the options, who
// answers its questions and who hears of its progress, which gives back
// what became of every log.
#ifndef PLIMBER_CONVERT_CONVERSION_RUN_H_
#define PLIMBER_CONVERT_CONVERSION_RUN_H_

#include "convert/log_source.h"
#include "convert/run_observer.h"
#include "convert/run_options.h"
#include "convert/run_question.h"
#include "convert/run_result.h"

namespace plimber {

// Converts `logs` in list order, each asked about as the mode requires,
// read, given its folder and written there and into the outputs of
// options.Outputs. A log that fails, even for want of memory, is recorded
// and the run goes on; the user may stop it at a start question or a
// not-a-log question. Every failure is in the result, once.
// REQUIRES: options.DirNameLength from 0 to kMaxDirNameLength; `asker` and
// `observer` as run_question.h and run_observer.h describe.
RunResult RunConversion(const LogList& logs, const RunOptions& options,
                        Asker& asker, RunObserver& observer);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_CONVERSION_RUN_H_
