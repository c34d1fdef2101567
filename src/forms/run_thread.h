// Conversion runs from the window on a thread of their own, so that the
// window keeps drawing itself and handling events while a run goes.
#ifndef PLIMBER_FORMS_RUN_THREAD_H_
#define PLIMBER_FORMS_RUN_THREAD_H_

#include "convert/log_source.h"
#include "convert/run_observer.h"
#include "convert/run_options.h"
#include "convert/run_question.h"
#include "convert/run_result.h"

class QObject;

namespace plimber {

// RunConversion on a thread of its own, with every call the run makes of
// `asker` and `observer` handed to the thread of `window`, in the order the
// run makes them: a question waits for its answer, the observer's calls are
// sent on and the run goes on at once. The window keeps handling its events
// meanwhile. Returns the run's result once the run is over and every call it
// made has been served.
// REQUIRES: called on `window`'s thread; `asker` and `observer` answer on
// that thread.
RunResult RunConversionOnItsOwnThread(const LogList& logs,
                                      const RunOptions& options, Asker& asker,
                                      RunObserver& observer, QObject& window);

}  // namespace plimber

#endif  // PLIMBER_FORMS_RUN_THREAD_H_
