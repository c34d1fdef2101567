// Column access to one line: columns are characters, counted from 1, as the
// header fields are laid out. Reading outside the line gives the empty text.
#ifndef PLIMBER_CONVERT_COLUMNS_H_
#define PLIMBER_CONVERT_COLUMNS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "convert/code_page.h"

namespace plimber {

class Columns {
 public:
  // Splits `line` into characters, at most `limit` of them; the line must
  // outlive every view this object hands out. Reuses its storage, so one
  // Columns can serve every line of a run without allocating.
  void Assign(const CodePage& code_page, std::string_view line,
              size_t limit = SIZE_MAX);

  // Number of characters split off (at most the limit).
  int64_t Count() const { return static_cast<int64_t>(count_); }
  // The character at column c, or empty when c lies outside 1..Count().
  std::string_view At(int64_t c) const;
  // The characters of columns c to c + n - 1 that exist.
  std::string_view Take(int64_t c, int64_t n) const;
  bool IsSpace(int64_t c) const { return At(c) == " "; }
  bool IsAsciiDigit(int64_t c) const;

 private:
  // Columns after the single-byte ones come in blocks of this many; a
  // column's offset from the start of its block, at most 63 characters of
  // at most 4 bytes, fits in one byte.
  static constexpr size_t kBlock = 64;
  // Storage kept for the next line after a line that needed this much.
  static constexpr size_t kKeptOffsets = size_t{1} << 20;

  // Byte offset of column c; Count() + 1 gives the end of what was split.
  size_t Start(int64_t c) const;

  std::string_view line_;
  size_t count_ = 0;
  size_t end_ = 0;  // byte offset past the last column split
  // Columns 1 to single_ are one byte each, so column c starts at byte c - 1
  // and needs no entry: most lines are mostly ASCII, and a long line then
  // costs no memory to split.
  size_t single_ = 0;
  // For the columns after those: where each block starts in the line, and
  // each column's offset from its block's start. About one byte per
  // character, so a line of any length needs at most about its own size.
  std::vector<size_t> block_starts_;
  std::vector<uint8_t> offsets_;
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_COLUMNS_H_
