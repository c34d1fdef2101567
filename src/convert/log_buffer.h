// Reading a log into a LogBuffer and flagging its message header lines.
#ifndef PLIMBER_CONVERT_LOG_BUFFER_H_
#define PLIMBER_CONVERT_LOG_BUFFER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "convert/code_page.h"
#include "convert/columns.h"
#include "global/records.h"

namespace plimber {

// Replaces log->Text with the bytes of the file at `path`, as far as it
// reached when it was opened, and empties the lines and flags; *grew (when
// given) tells that the file grew meanwhile. Returns false, with *log empty
// and the reason in *error, when the file cannot be read; a folder in its
// place gives kFolderIsNoLog.
bool ReadLogFile(const std::string& path, LogBuffer* log, std::string* error,
                 bool* grew = nullptr);

inline constexpr char kFolderIsNoLog[] = "is a folder, not a log file";

// Splits log->Text into lines, one slot per line, and flags each line
// that passes the header test (IsHeaderLine), whose ideographic spaces are
// then folded (FoldWideSpaces). A line ends at CR LF, a lone LF or a lone
// CR; a last line without a line end is a line too. Returns the number of
// header lines. `columns` is working storage.
// REQUIRES: no lines split yet (ReadLogFile, LogBuffer::ClearLines).
size_t SplitLines(const CodePage& code_page, LogBuffer* log, Columns* columns);

// The header test: at least 9 characters, "No. " in columns 1 to 4 and
// ASCII digits in columns 5 and 7.
bool IsHeaderLine(std::string_view line, const CodePage& code_page,
                  Columns* columns);

// Replaces each ideographic space of line `index` by an ASCII space, in
// place. REQUIRES: the line does not begin with a NUL byte (a header line
// begins with "No. ").
void FoldWideSpaces(const CodePage& code_page, size_t index, LogBuffer* log);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_LOG_BUFFER_H_
