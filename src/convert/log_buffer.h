// The log being converted, its lines and its message header lines.
#ifndef PLIMBER_CONVERT_LOG_BUFFER_H_
#define PLIMBER_CONVERT_LOG_BUFFER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include <cstdint>
#include <vector>

#include "convert/code_page.h"
#include "convert/columns.h"

namespace plimber {

// The log being converted. Text holds the file's bytes as read, except that
// the header lines' ideographic spaces are folded in place. Its lines are
// not kept one by one: a log of empty lines would need several times its
// own size for that. Kept are where every kLineBlock-th line begins and a bit
// or two per line; Line() finds a line's ends from there, stepping forward
// from the line it found last, so walking the lines in order costs no more
// than reading them. Slot 0 of HeaderFlags is an empty line that belongs to
// no log, so the log's first line is slot 1 and its last line is slot
// LineCount().
struct LogBuffer {
  static constexpr size_t kLineBlock = 64;
  // A folded header line is moved to end where it ended before folding; the
  // bytes it gave up before it hold this, which no header line begins with.
  static constexpr char kFoldFiller = '\0';

  std::string Text;
  // Where lines 1, 1 + kLineBlock, 1 + 2 * kLineBlock, ... begin in Text.
  std::vector<size_t> BlockStarts;
  std::vector<bool> HeaderFlags;  // true marks a message header line
  std::vector<bool> FoldedLines;  // lines that folding made shorter

  size_t LineCount() const {
    return HeaderFlags.empty() ? 0 : HeaderFlags.size() - 1;
  }
  // The bytes of line `index`; empty for slot 0 and past the last line.
  std::string_view Line(size_t index) const;
  int32_t Flag(size_t index) const {
    return index < HeaderFlags.size() && HeaderFlags[index] ? 1 : 0;
  }
  // Empties the lines and flags, keeping Text: no lines are split.
  void ClearLines();
  // Empties them and adds slot 0: the lines are being split.
  void StartLines();
  // Adds the line Text[begin, end), after every line added before.
  // REQUIRES: StartLines was called.
  void AddLine(size_t begin, size_t end, bool header);

 private:
  // The last line Line() found, where it begins and ends, and the first CR
  // and the first LF at or after its beginning.
  struct Cursor {
    size_t line = 0;  // 0: nothing found yet
    size_t begin = 0;
    size_t end = 0;
    size_t next_cr = 0;
    size_t next_lf = 0;
  };
  void MoveTo(size_t line, size_t begin) const;
  mutable Cursor cursor_;
};

// Replaces log->Text with the bytes of the file at `path` and empties the
// lines and flags. Returns false, with *log empty and the reason in *error,
// when the file cannot be read; a folder in its place gives kFolderIsNoLog.
bool ReadLogFile(const std::string& path, LogBuffer* log, std::string* error);

inline constexpr char kFolderIsNoLog[] = "is a folder, not a log file";

// Splits log->Text into lines, one slot per line, and flags each line
// that passes the header test (IsHeaderLine), whose ideographic spaces are
// then folded (FoldWideSpaces). A line ends at CR LF, a lone LF or a lone
// CR; a last line without a line end is a line too. Returns the number of
// header lines. `columns` is working storage.
// REQUIRES: no lines split yet (LogBuffer::ClearLines).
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
