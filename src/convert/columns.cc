/*
 * Splits a line into the characters of its code page and turns column numbers, counted from 1,
 * into byte offsets. Assign fills the state the readers share: a count for the leading one-byte
 * columns, then block starts and one-byte offsets for the rest. Start looks a column up in either
 * part, and Take, At and IsAsciiDigit read through it.
 */
#include "convert/columns.h"

#include <algorithm>

namespace plimber {

void Columns::Assign(const CodePage& code_page, std::string_view line,
                     size_t limit) {
  line_ = line;
  size_t pos = 0, count = 0;
  while (pos < line.size() && count < limit &&
         code_page.CharSize(line, pos) == 1) {
    ++pos;
    ++count;
  }
  single_ = count;
  // At most one column per byte is left, so this reserve is the last
  // growth; storage a long line needed is given back for the short ones.
  const size_t most = std::min(line.size() - pos, limit - count);
  if (offsets_.capacity() > kKeptOffsets && most < offsets_.capacity() / 4) {
    std::vector<uint8_t>().swap(offsets_);
    std::vector<size_t>().swap(block_starts_);
  }
  offsets_.clear();
  block_starts_.clear();
  offsets_.reserve(most);
  block_starts_.reserve(most / kBlock + 1);
  size_t block_start = pos;
  while (pos < line.size() && count < limit) {
    if (offsets_.size() % kBlock == 0) {
      block_start = pos;
      block_starts_.push_back(pos);
    }
    offsets_.push_back(static_cast<uint8_t>(pos - block_start));
    pos += code_page.CharSize(line, pos);
    ++count;
  }
  end_ = pos;
  count_ = count;
}

size_t Columns::Start(int64_t c) const {
  const auto column = static_cast<size_t>(c);
  if (column <= single_) return column - 1;
  if (column > count_) return end_;
  // With single_ 3, column 70 gives k = 66: the start of block 1 plus offsets_[66].
  const size_t k = column - single_ - 1;
  return block_starts_[k / kBlock] + offsets_[k];
}

std::string_view Columns::At(int64_t c) const { return Take(c, 1); }

std::string_view Columns::Take(int64_t c, int64_t n) const {
  const int64_t first = std::max<int64_t>(c, 1);
  const int64_t last = std::min<int64_t>(c + n - 1, Count());  // inclusive
  if (n <= 0 || first > last) return {};
  // When last is Count(), Start(last + 1) gives end_, so the final character needs no entry after
  // it.
  const size_t begin = Start(first);
  return line_.substr(begin, Start(last + 1) - begin);
}

bool Columns::IsAsciiDigit(int64_t c) const {
  std::string_view ch = At(c);
  return ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9';
}

}  // namespace plimber
