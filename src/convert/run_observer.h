// What a run tells about its progress as it goes, for a window's status bar
// or a terminal's progress line.
#ifndef PLIMBER_CONVERT_RUN_OBSERVER_H_
#define PLIMBER_CONVERT_RUN_OBSERVER_H_

#include <cstddef>

#include "convert/log_source.h"
#include "convert/run_result.h"

namespace plimber {

// Called by one thread at a time, and never at the same time as the run's
// Asker: first LogStarted, then the log's own questions, then LogFinished,
// log after log in list order.
class RunObserver {
 public:
  virtual ~RunObserver() = default;

  // The run takes log `index` of its list in hand, after its start
  // question.
  virtual void LogStarted(size_t index, const LogSource& log) = 0;
  // Done with it, whether converted, skipped or failed, or the run was
  // stopped during it: `report` says what became of it.
  virtual void LogFinished(size_t index, const LogReport& report) = 0;
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_RUN_OBSERVER_H_
