// Micro-benchmarks of the conversion's hot paths on one real-sized log:
// loading and flagging it, the two field parsers, gathering a body and
// composing a message. File writes are left to the whole-run benchmark.
//
//     plimber-core-bench [benchmark flags] LOG
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "convert/header_parser.h"
#include "convert/log_buffer.h"
#include "convert/message_writer.h"
#include "global/program.h"
#include "platform/file.h"

namespace plimber {
namespace {

std::string g_log_path;

// A Program holding the log at g_log_path, loaded and flagged, with the
// slots of its confirmed header lines.
struct LoadedLog {
  Program program{nullptr};
  std::vector<size_t> headers;

  LoadedLog() {
    std::string error;
    if (!platform::ReadWholeFile(g_log_path, &program.Log.Text, &error)) {
      std::fprintf(stderr, "%s: %s\n", g_log_path.c_str(), error.c_str());
      std::exit(1);
    }
    SplitLines(program);
    const LogBuffer& log = program.Log;
    for (size_t i = 1; i < log.LineCount(); ++i) {
      const std::string_view next = log.Line(i + 1);
      if (log.HeaderFlags[i] != 0 && next.find(':') != next.npos &&
          next.find('/') != next.npos)
        headers.push_back(i);
    }
  }
};

LoadedLog& Loaded() {
  static LoadedLog loaded;
  return loaded;
}

void BM_LoadAndFlag(benchmark::State& state) {
  Program p(nullptr);
  std::string error;
  for (auto _ : state) {
    p.Log.Lines.clear();
    p.Log.HeaderFlags.clear();
    if (!platform::ReadWholeFile(g_log_path, &p.Log.Text, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    SplitLines(p);
    benchmark::DoNotOptimize(p.Log.HeaderFlags.data());
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(p.Log.Text.size()));
  state.counters["lines"] = static_cast<double>(p.Log.LineCount());
}
BENCHMARK(BM_LoadAndFlag)->Unit(benchmark::kMillisecond);

void BM_ParseHeaderLine(benchmark::State& state) {
  LoadedLog& loaded = Loaded();
  Program& p = loaded.program;
  for (auto _ : state) {
    for (size_t header : loaded.headers) {
      p.Log.LineIndex = header;
      ParseHeaderLine(p);
    }
    benchmark::DoNotOptimize(p.Fields.Subject.data());
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(loaded.headers.size()));
}
BENCHMARK(BM_ParseHeaderLine)->Unit(benchmark::kMicrosecond);

void BM_ParseDateLine(benchmark::State& state) {
  LoadedLog& loaded = Loaded();
  Program& p = loaded.program;
  for (auto _ : state) {
    for (size_t header : loaded.headers) {
      p.Log.LineIndex = header + 1;
      ParseDateLine(p);
    }
    benchmark::DoNotOptimize(p.Fields.MessageDate.data());
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(loaded.headers.size()));
}
BENCHMARK(BM_ParseDateLine)->Unit(benchmark::kMicrosecond);

void BM_CollectBody(benchmark::State& state) {
  LoadedLog& loaded = Loaded();
  Program& p = loaded.program;
  // The flags of the headers that the confirmation pass would clear.
  std::vector<int32_t> flags(p.Log.HeaderFlags.size(), 0);
  for (size_t header : loaded.headers) flags[header] = 1;
  std::swap(flags, p.Log.HeaderFlags);
  for (auto _ : state) {
    for (size_t header : loaded.headers) {
      p.Log.LineIndex = header + 1;
      CollectBody(p);
    }
    benchmark::DoNotOptimize(p.Fields.Body.data());
  }
  std::swap(flags, p.Log.HeaderFlags);
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(loaded.headers.size()));
}
BENCHMARK(BM_CollectBody)->Unit(benchmark::kMicrosecond);

void BM_ComposeMessage(benchmark::State& state) {
  LoadedLog& loaded = Loaded();
  Program& p = loaded.program;
  // The fields of every message of the log, parsed once.
  std::vector<int32_t> flags(p.Log.HeaderFlags.size(), 0);
  for (size_t header : loaded.headers) flags[header] = 1;
  std::swap(flags, p.Log.HeaderFlags);
  std::vector<MessageFields> messages;
  for (size_t header : loaded.headers) {
    p.Log.LineIndex = header;
    ParseHeaderLine(p);
    ++p.Log.LineIndex;
    ParseDateLine(p);
    CollectBody(p);
    messages.push_back(p.Fields);
  }
  std::swap(flags, p.Log.HeaderFlags);
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const MessageFields& fields : messages) {
      ComposeMessage(fields, p.Options.ServiceMailDomain, &p.Composed);
      bytes += static_cast<int64_t>(p.Composed.size());
    }
    benchmark::DoNotOptimize(p.Composed.data());
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(messages.size()));
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ComposeMessage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace plimber

int main(int argc, char** argv) {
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
