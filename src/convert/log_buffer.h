// Loading a log into Program::Log and flagging its message header lines.
#ifndef PLIMBER_CONVERT_LOG_BUFFER_H_
#define PLIMBER_CONVERT_LOG_BUFFER_H_

#include "global/program.h"

namespace plimber {

// Reads the file at Run.LogPath into Log, one slot per line, and flags the
// header lines. A line ends at CR LF, a lone LF or a lone CR; a last line
// without a line end is a line too. With header lines, makes the output
// folder (MakeOutputFolder); without, asks whether to skip the file
// (ConfirmSkip) and sets ScanState to kScanAborted unless the answer is OK.
// A log that cannot be read is recorded as failed in the current report; a
// folder in its place fails with kFolderIsNoLog.
void LoadLog(Program& p);

inline constexpr char kFolderIsNoLog[] = "is a folder, not a log file";

// Splits Log.Text into Log.Lines and runs IsHeaderLine on each line.
void SplitLines(Program& p);

// The header test on the current line: at least 9 characters, "No. " in
// columns 1 to 4 and ASCII digits in columns 5 and 7. A line that passes is
// flagged, ScanState becomes kScanHeadersFound, and FoldWideSpaces runs.
void IsHeaderLine(Program& p);

// Replaces each ideographic space of the current line by an ASCII space.
void FoldWideSpaces(Program& p);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_LOG_BUFFER_H_
