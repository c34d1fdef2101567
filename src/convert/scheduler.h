// Converting a run's logs, each by ConvertLog (log_conversion.h), with one
// worker or several: one worker converts one log after another, which is
// the serial run; more convert several logs at once, in runs that ask
// nothing between logs (Full Auto after its first question, or an Asker
// that answers every question unasked). Either way the asker, the observer
// and the outputs hear what they would hear from one worker, in list
// order, and what lands on disk is the same.
//
// Threads. The calling thread is the run's: it alone asks the start
// questions, tells the observer, fills the result and tells the outputs
// that a log is done (MessageSink::LogDone), log after log in list order.
// Each worker owns a Workspace and converts one log at a time in it, with
// the log's own report and failure list. A log's own questions (not a log,
// a folder that is there) are asked by its worker, once the run's thread
// has told the observer the log has started and while it waits for the log
// to finish, so they come in their place in the order. What the workers
// share is guarded by one mutex: which logs may be taken, each log's
// progress, and the name tables of the output folders, each of which is
// used by one worker at a time.
//
// Logs are taken by workers only once their start question is answered;
// when no question comes between logs, all of them once the first is.
// Logs whose output folders are the same are converted one after another,
// in list order, by one worker at a time, so the names a log's messages
// take are those they take with one worker. A log that comes back to a
// folder after another log wrote elsewhere waits until the logs in between
// have made their folders, which tells it whether the run left the folder.
// When the user may still stop the run at the not-a-log question, no log
// makes its folder before every log above it in the list holds messages or
// has had its question answered.
#ifndef PLIMBER_CONVERT_SCHEDULER_H_
#define PLIMBER_CONVERT_SCHEDULER_H_

#include <vector>

#include "convert/log_source.h"
#include "convert/message_sink.h"
#include "convert/run_observer.h"
#include "convert/run_options.h"
#include "convert/run_question.h"
#include "convert/run_result.h"

namespace plimber {

// The number of workers a run uses when it is not told: one per core, at
// most kMostDefaultJobs, since creating files stops gaining from more.
inline constexpr int kMostDefaultJobs = 8;
int DefaultJobs();

// Converts `logs` with up to options.Jobs workers into their .eml folders
// and `outputs` (started). Adds each log's report and failures to *result,
// and returns where the user stopped the run, if anywhere.
RunResult::Stop ConvertLogs(const LogList& logs, const RunOptions& options,
                            const std::vector<MessageSink*>& outputs,
                            Asker& asker, RunObserver& observer,
                            RunResult* result);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_SCHEDULER_H_
