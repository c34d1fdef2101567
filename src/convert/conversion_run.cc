/*
 * Carries a run from its options to its result: it makes and starts a sink for each output, lets
 * ConvertLogs work through the logs, then finishes the sinks. Start and Finish report into the one
 * result.Failures, so an output is judged only after every sink is finished.
 */
#include "convert/conversion_run.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "convert/message_sink.h"
#include "convert/outputs.h"
#include "convert/scheduler.h"

namespace plimber {

RunResult RunConversion(const LogList& logs, const RunOptions& options,
                        Asker& asker, RunObserver& observer) {
  RunResult result;
  std::vector<std::unique_ptr<MessageSink>> sinks;
  std::vector<MessageSink*> outputs;
  for (const OutputSpec& spec : options.Outputs) {
    sinks.push_back(MakeOutput(spec, options));
    sinks.back()->Start(&result.Failures);
    outputs.push_back(sinks.back().get());
  }
  result.Stopped =
      ConvertLogs(logs, options, outputs, asker, observer, &result);
  // A run the user stopped is committed too, so what was converted before the stop stays.
  for (const std::unique_ptr<MessageSink>& sink : sinks)
    sink->Finish(/*commit=*/true, &result.Failures);
  for (const OutputSpec& spec : options.Outputs) {
    const std::string_view kind = OutputKindName(spec.Kind);
    const bool failed = std::any_of(
        result.Failures.begin(), result.Failures.end(), [&](const Failure& f) {
          return f.What == Step::kWritingOutput && f.Output == kind &&
                 f.Path == spec.Path;
        });
    result.Outputs.push_back({kind, spec.Path, !failed});
  }
  return result;
}

}  // namespace plimber
