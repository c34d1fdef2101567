// Converting the logs of a run with several workers at once, for runs that
// ask nothing between logs: Full Auto after its first question, or a host
// that answers every question unasked. What the host sees and what lands on
// disk are those of converting the logs one after another.
//
// Threads. The calling thread is the run's: it alone talks to the host,
// feeds the run's message sinks and changes RunState, each log in list
// order once the log is done. Each worker owns a Workspace (its LogBuffer,
// MessageFields and scratch storage) and converts one log at a time in it,
// with a LogContext of its own: a host that only records the questions it
// is asked, a sink that keeps the log's messages for the run's sinks, and
// the log's own failure list. The Program's shared records are never
// touched by a worker. What the workers share is guarded by one mutex:
// the queue of logs, each log's progress, and the name tables of the
// output folders, each of which is used by one worker at a time.
//
// Logs whose output folders are the same are converted one after another,
// in list order, by one worker at a time, so the names a log's messages
// take are those they take in a run without workers. A log that comes
// back to a folder after another log wrote elsewhere waits until the logs
// in between have made their folders, which tells it whether the run left
// the folder. When the host may still cancel the run at the not-a-log
// question, no log makes its folder before every log above it in the list
// is known to hold messages or has had its question answered.
#ifndef PLIMBER_CONVERT_PARALLEL_RUN_H_
#define PLIMBER_CONVERT_PARALLEL_RUN_H_

#include <string>
#include <vector>

#include "convert/workspace.h"
#include "global/records.h"

namespace plimber {

// One selected entry of the run's file list.
struct ListedLog {
  int Position = 0;
  std::string Name;
  std::string Folder;  // the folder that holds it
};

// The number of workers a run uses when it is not told: one per core, at
// most kMostDefaultJobs, since creating files stops gaining from more.
inline constexpr int kMostDefaultJobs = 8;
int DefaultJobs();

// Converts `logs` with up to `jobs` workers. The host hears, for each log
// in list order, what a run without workers would tell it: the start
// question when not in Full Auto mode (run.FullAuto) after the first, which
// must have been asked already and answered OK; LogStarting, the status
// texts, the log's own questions, LogFinished and one beep. The run's
// failures and the messages for context.Copies come in the same order as
// well. `unasked`: the host answers every question OK or Yes without
// asking. Returns false when the user stopped the run at the not-a-log
// question; run.FileIndex is then at that log.
// REQUIRES: jobs >= 1; run.FullAuto or `unasked`; logs in list order;
// run.SelectedNames sized to the list.
bool ConvertLogsInParallel(const LogContext& context,
                           const std::vector<ListedLog>& logs, int jobs,
                           bool unasked, RunState& run);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_PARALLEL_RUN_H_
