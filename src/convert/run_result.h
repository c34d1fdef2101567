// What a run gives back: what became of each log it took in hand, every
// failure, and whether the user stopped it.
#ifndef PLIMBER_CONVERT_RUN_RESULT_H_
#define PLIMBER_CONVERT_RUN_RESULT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "convert/failure.h"

namespace plimber {

enum class LogOutcome { kConverted, kSkipped, kFailed };

// What became of one log the run took in hand.
struct LogReport {
  std::string Name;          // as listed
  std::string LogPath;       // what names it in failures: its path
  std::string OutputFolder;  // empty when none was made
  // Where OutputFolder really is, when it is a symbolic link; else empty.
  std::string LinkedFolder;
  LogOutcome Outcome = LogOutcome::kConverted;
  // Message files made: a message that repeats one written earlier in the
  // run byte for byte is not counted again.
  size_t MessagesWritten = 0;
  // Messages whose file name an earlier message of the run had taken, each
  // either the same message again or written under the next free name.
  size_t RepeatedNumbers = 0;
  // Messages written in the log's code page although UTF-8 was asked for,
  // as not all of their bytes convert.
  size_t KeptInCodePage = 0;
  // Bytes of the log's messages that the HTML archive shows as U+FFFD, as
  // they do not convert to UTF-8.
  size_t ArchiveReplacements = 0;
  // The name of the code page the log was read in, when it was detected.
  std::string Encoding;
  // The user stopped the run at this log's not-a-log question.
  bool StoppedRun = false;
  // The log grew while it was read: what came after its reading began was
  // left out.
  bool GrewWhileRead = false;
};

// What became of one of the run's outputs beside the .eml folders.
struct OutputReport {
  std::string_view Kind;  // OutputKindName (outputs.h)
  std::string Path;
  // It holds every message the run wrote: nothing of it failed.
  bool Whole = true;
};

struct RunResult {
  enum class Stop {
    kNone,             // every log was taken in hand
    kAtStartQuestion,  // Cancel at a start question
    kAtNotALog,        // Cancel at a not-a-log question
  };

  // One per log the run took in hand, in list order.
  std::vector<LogReport> Reports;
  // Every failure of the run, each log's in list order.
  std::vector<Failure> Failures;
  std::vector<OutputReport> Outputs;
  Stop Stopped = Stop::kNone;

  bool Cancelled() const { return Stopped != Stop::kNone; }
};

// The counts over a run's logs.
struct RunTotals {
  size_t Converted = 0, Skipped = 0, Failed = 0;
  size_t MessagesWritten = 0, RepeatedNumbers = 0, KeptInCodePage = 0;
  size_t ArchiveReplacements = 0;
};
RunTotals Totals(const RunResult& result);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_RUN_RESULT_H_
