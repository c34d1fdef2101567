// A conversion run over the selected entries of the host's file list: the
// questions, the output folder of each log, the status display and beeps.
#ifndef PLIMBER_CONVERT_CONVERSION_RUN_H_
#define PLIMBER_CONVERT_CONVERSION_RUN_H_

#include <string>
#include <string_view>

#include "global/program.h"
#include "platform/file.h"

namespace plimber {

// One run: every selected entry in list order, each loaded, given its
// folder and written. Ends with "end" in status panel 1, a bold status font
// and two beeps, unless the user cancels at the not-a-log question. Does not
// start when the folder-name-length box does not hold a whole number from 0
// to 32767; the user is told why. A log that fails, even for want of
// memory, is recorded and the run goes on; the host hears of every failure
// once, at the end.
void RunConversion(Program& p);

// Shows "working!" and the name of the log at FileIndex.
void ShowWorking(Program& p);

// The start question for the log at FileIndex; the answer goes to Answer.
void ConfirmStart(Program& p);

// Asks whether the log at FileIndex, which holds no header line, is to be
// skipped (OK) or the run stopped; the answer goes to Answer.
void ConfirmSkip(Program& p);

// Sets OutputFolder for the log at FileIndex and makes that folder. A
// folder that is there already goes to ReportFileError; any other failure
// records the log as failed, and so does a folder that cannot be made, and
// nothing is written for it; after No to the question the log is skipped.
// Always returns normally.
void MakeOutputFolder(Program& p);

// What went wrong while making the output folder.
struct FolderFailure {
  platform::MakeFolderResult Kind;
  std::string Reason;
};

// In Semi Auto mode asks, for a PathAccessError, whether to go on into the
// existing folder; the answer goes to Answer.
void ReportFileError(Program& p, const FolderFailure& failure);

// The reason given when memory runs out.
inline constexpr char kNotEnoughMemory[] = "not enough memory";

// Adds a failure to the run's list.
void RecordFailure(Program& p, Failure failure);

// Records a failure of the log in hand, which is then reported as failed.
void FailLog(Program& p, Activity what, std::string_view path,
             std::string_view reason);

// The failure in English, "<path>: <what went wrong>", as the command-line
// tool prints it.
std::string FailureText(const Failure& failure);

// The first `count` characters of a UTF-8 text (all of it when shorter).
std::string_view FirstCharacters(std::string_view text, int64_t count);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_CONVERSION_RUN_H_
