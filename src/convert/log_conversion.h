// Converting one log: reading it, finding and confirming its header lines,
// making its output folder and writing its messages into its outputs. Each
// step works on what it is given, so that any worker can convert any log in
// a Workspace of its own; the scheduler (scheduler.h) hands them over.
#ifndef PLIMBER_CONVERT_LOG_CONVERSION_H_
#define PLIMBER_CONVERT_LOG_CONVERSION_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/failure.h"
#include "convert/run_question.h"
#include "convert/run_result.h"
#include "convert/workspace.h"
#include "convert/written_files.h"
#include "platform/file.h"

namespace plimber {

// How one log's conversion keeps step with the rest of its run: its
// questions are asked in their turn, and its folder is made only once the
// logs before it that could stop the run or share the folder allow it.
class LogTurn {
 public:
  virtual ~LogTurn() = default;

  // Asks a question about this log, once the run has come to it.
  virtual Answer Ask(const RunQuestion& question) = 0;

  enum class Read { kFailed, kNoHeaders, kHeaders };
  // The log has been read; without header lines it asks to be skipped
  // next.
  virtual void Loaded(Read read) = 0;
  // Waits until the log may make its output folder. False when the run was
  // stopped meanwhile: the log is then given up.
  virtual bool AwaitFolderTurn() = 0;
  // Whether the log's messages go into its folder (false: it was skipped
  // or failed there).
  virtual void FolderDecided(bool writes) = 0;
};

// The whole log of `job`: LoadLog; then, with header lines,
// MakeOutputFolder and WriteMessages into the .eml folder (whose names
// the run has written are `written`) and the run's other outputs; without,
// the not-a-log question, whose Cancel stops the run (report.StoppedRun).
// Running out of memory fails this log alone: what it wrote stays, whole.
// Failures go to *failures. Returns what became of the log.
LogReport ConvertLog(const LogJob& job, LogTurn& turn, WrittenFiles& written,
                     Workspace& work, std::vector<Failure>* failures);

// Reads the log into work.Log and flags its header lines (SplitLines), read
// in the run's code page or the one detected for it (work.LogCodePage;
// report.Encoding names a detected one). A log that cannot be read is
// failed.
LogTurn::Read LoadLog(const LogJob& job, Workspace& work, LogReport& report,
                      std::vector<Failure>* failures);

// The output folder of the log `name` whose output goes into `parent`:
// the parent, a separator and the first `dir_name_length` characters of
// the name, as the system names a folder made from them.
std::string OutputFolderFor(std::string_view parent, std::string_view name,
                            int16_t dir_name_length);

// Sets report.OutputFolder, makes that folder and opens it into *folder,
// so that every message file is made in the folder the run made or
// confirmed, whatever becomes of its path meanwhile. A folder that is there
// already brings the folder question in Semi Auto mode, and after No the
// log is skipped; what earlier runs ended by force left in it is removed.
// Any other failure, or a name that cannot be a folder's, fails the log.
// Returns whether the log's messages are to be written there; when so,
// `written` is in that folder.
bool MakeOutputFolder(const LogJob& job, LogTurn& turn, LogReport& report,
                      WrittenFiles& written, platform::OutputFolder* folder,
                      std::vector<Failure>* failures);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_LOG_CONVERSION_H_
