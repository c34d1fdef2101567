// Micro-benchmarks of the conversion's hot paths on one real-sized log:
// loading and flagging it, the two field parsers, gathering a body and
// composing a message. File writes are left to the whole-run benchmark.
//
//     plimber-core-bench [benchmark flags] LOG
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "convert/file_log_source.h"
#include "convert/header_parser.h"
#include "convert/log_buffer.h"
#include "convert/message_composer.h"
#include "convert/message_writer.h"
#include "convert/run_options.h"
#include "convert/workspace.h"

namespace plimber {
namespace {

// Set by main before the benchmarks run, because Loaded() and BM_LoadAndFlag both take the path
// from here.
std::string g_log_path;

// The log at g_log_path, loaded and flagged, with the slots of its
// confirmed header lines.
struct LoadedLog {
  Workspace work;
  std::vector<size_t> headers;

  LoadedLog() {
    Failure failure;
    bool grew = false;
    // A log that cannot be read ends the program, since a constructor has no return value to tell
    // the benchmarks with.
    if (!FileLogAt(g_log_path)->Read(&work.Log.Text, &grew, &failure)) {
      std::fprintf(stderr, "%s: cannot read it\n", g_log_path.c_str());
      std::exit(1);
    }
    SplitLines(ShiftJis(), &work.Log, &work.LineColumns);
    const LogBuffer& log = work.Log;
    // Slots count from 1, and the bound stays below LineCount() because each step also reads slot
    // i + 1: with a count of 3, i takes 1 and 2.
    for (size_t i = 1; i < log.LineCount(); ++i) {
      const std::string_view next = log.Line(i + 1);
      // A flagged line is kept when the next line holds both ':' and '/', as a date line with a
      // time does: "99/01/02 12:34" confirms it, "12:34" alone does not.
      if (log.HeaderFlags[i] != 0 && next.find(':') != next.npos &&
          next.find('/') != next.npos)
        headers.push_back(i);
    }
  }
};

// Built on the first call and kept for the whole run, so the benchmarks that share it load the log
// once, ahead of their timed loops. They share its Workspace too, so one that changes the log's
// flags must put them back.
LoadedLog& Loaded() {
  static LoadedLog loaded;
  return loaded;
}

void BM_LoadAndFlag(benchmark::State& state) {
  Workspace work;
  const std::shared_ptr<const LogSource> log = FileLogAt(g_log_path);
  for (auto _ : state) {
    Failure failure;
    bool grew = false;
    work.Log.ClearLines();
    if (!log->Read(&work.Log.Text, &grew, &failure)) {
      // SkipWithError marks the run as failed but does not leave the loop; the break does.
      state.SkipWithError("cannot read the log");
      break;
    }
    SplitLines(ShiftJis(), &work.Log, &work.LineColumns);
    benchmark::DoNotOptimize(work.Log.HeaderFlags.size());
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(work.Log.Text.size()));
  state.counters["lines"] = static_cast<double>(work.Log.LineCount());
}
BENCHMARK(BM_LoadAndFlag)->Unit(benchmark::kMillisecond);

void BM_ParseHeaderLine(benchmark::State& state) {
  LoadedLog& loaded = Loaded();
  Workspace& w = loaded.work;
  for (auto _ : state) {
    for (size_t header : loaded.headers)
      ParseHeaderLine(w.Log.Line(header), ShiftJis(), &w.LineColumns,
                      &w.Fields);
    benchmark::DoNotOptimize(w.Fields.Subject.data());
  }
  // One iteration parses all the confirmed headers, so 10 iterations over 200 headers count as
  // 2000 items.
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(loaded.headers.size()));
}
BENCHMARK(BM_ParseHeaderLine)->Unit(benchmark::kMicrosecond);

void BM_ParseDateLine(benchmark::State& state) {
  LoadedLog& loaded = Loaded();
  Workspace& w = loaded.work;
  for (auto _ : state) {
    for (size_t header : loaded.headers)
      ParseDateLine(w.Log.Line(header + 1), ShiftJis(), &w.LineColumns,
                    &w.Fields);
    benchmark::DoNotOptimize(w.Fields.MessageDate.Text.data());
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(loaded.headers.size()));
}
BENCHMARK(BM_ParseDateLine)->Unit(benchmark::kMicrosecond);

// The flags of the loaded log as the confirmation pass leaves them.
std::vector<bool> ConfirmedFlags(const LoadedLog& loaded) {
  // As long as the log's own flags, so that each slot still has a flag after the two are swapped.
  std::vector<bool> flags(loaded.work.Log.HeaderFlags.size(), 0);
  for (size_t header : loaded.headers) flags[header] = true;
  return flags;
}

void BM_CollectBody(benchmark::State& state) {
  LoadedLog& loaded = Loaded();
  Workspace& w = loaded.work;
  std::vector<bool> flags = ConfirmedFlags(loaded);
  // CollectBody gets its flags through the log, so the confirmed ones are swapped in for the
  // timing and the log's own go back after it, for the benchmarks still to come.
  std::swap(flags, w.Log.HeaderFlags);
  for (auto _ : state) {
    for (size_t header : loaded.headers)
      CollectBody(w.Log, header + 1, &w.BodyCopy, &w.Fields.Body);
    benchmark::DoNotOptimize(w.Fields.Body.data());
  }
  std::swap(flags, w.Log.HeaderFlags);
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(loaded.headers.size()));
}
BENCHMARK(BM_CollectBody)->Unit(benchmark::kMicrosecond);

void BM_ComposeMessage(benchmark::State& state) {
  LoadedLog& loaded = Loaded();
  Workspace& w = loaded.work;
  // The fields of every message of the log, parsed once.
  std::vector<bool> flags = ConfirmedFlags(loaded);
  std::swap(flags, w.Log.HeaderFlags);
  std::vector<MessageFields> messages;
  for (size_t header : loaded.headers) {
    ParseHeaderLine(w.Log.Line(header), ShiftJis(), &w.LineColumns, &w.Fields);
    ParseDateLine(w.Log.Line(header + 1), ShiftJis(), &w.LineColumns,
                  &w.Fields);
    CollectBody(w.Log, header + 1, &w.BodyCopy, &w.Fields.Body);
    // Copied out because w.Fields is filled again for the next message.
    messages.push_back(w.Fields);
  }
  std::swap(flags, w.Log.HeaderFlags);
  const RunOptions options;
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const MessageFields& fields : messages) {
      ComposeMessage(fields, options.ServiceMailDomain, &w.Composed);
      // Each message's size is added here because w.Composed is reused; the sum already spans all
      // iterations, so it is reported without multiplying.
      bytes += static_cast<int64_t>(w.Composed.size());
    }
    benchmark::DoNotOptimize(w.Composed.data());
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(messages.size()));
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ComposeMessage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace plimber

int main(int argc, char** argv) {
  // Initialize takes its own flags out of argv, so "--benchmark_filter=Compose LOG" leaves argc at
  // 2 for the check below.
  benchmark::Initialize(&argc, argv);
  if (argc != 2) {
    std::fputs("usage: plimber-core-bench [benchmark flags] LOG\n", stderr);
    return 2;
  }
  plimber::g_log_path = argv[1];
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
