// Converting one log: loading it, making its output folder and writing its
// messages. Each step works on the Workspace, LogContext and LogReport it is
// given and on nothing else, so that a log can be converted in a workspace
// of its own; the run (conversion_run.h) hands them over for each log.
#ifndef PLIMBER_CONVERT_LOG_CONVERSION_H_
#define PLIMBER_CONVERT_LOG_CONVERSION_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/workspace.h"
#include "global/records.h"

namespace plimber {

// The whole log of `report` (its Name and LogPath set), listed in
// `shown_folder`: LoadLog; then, with header lines, MakeOutputFolder and
// WriteMessages; without, the not-a-log question (ConfirmSkip), whose Cancel
// shows "end" and stops the run. Running out of memory fails this log
// alone: what it wrote stays, whole. Returns how far the scan came:
// kAborted when the user stopped the run.
LogScan ConvertLog(const LogContext& context, std::string_view shown_folder,
                   Workspace& work, LogReport& report);

// Reads the log at report.LogPath into work.Log and flags its header lines
// (SplitLines), read in the run's code page or the one detected for it
// (work.LogCodePage; report.Encoding names a detected one). A log that
// cannot be read is failed. Returns kHeadersFound when any line passed the
// header test, else kNoHeader.
// REQUIRES: report.LogPath set.
LogScan LoadLog(const LogContext& context, Workspace& work, LogReport& report);

// The output folder of the log `name` listed in `shown_folder`: the shown
// folder, a separator and the first `dir_name_length` characters of the
// name, as the system names a folder made from them.
std::string OutputFolderFor(std::string_view shown_folder,
                            std::string_view name, int16_t dir_name_length);

// Sets report.OutputFolder and makes that folder. A folder that is there
// already goes to ReportFileError, and after No to its question the log is
// skipped; any other failure, or a name that cannot be a folder's, fails the
// log. Returns whether the log's messages are to be written there; when so,
// context.Written is in that folder.
// REQUIRES: report.Name set.
bool MakeOutputFolder(const LogContext& context, std::string_view shown_folder,
                      LogReport& report);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_LOG_CONVERSION_H_
