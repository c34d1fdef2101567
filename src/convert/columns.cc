#include "convert/columns.h"

#include <algorithm>

namespace plimber {

void Columns::Assign(const CodePage& code_page, std::string_view line,
                     size_t limit) {
  line_ = line;
  starts_.clear();
  size_t pos = 0;
  while (pos < line.size() && starts_.size() < limit) {
    starts_.push_back(pos);
    pos += code_page.CharSize(line, pos);
  }
  starts_.push_back(pos);
}

std::string_view Columns::At(int64_t c) const { return Take(c, 1); }

std::string_view Columns::Take(int64_t c, int64_t n) const {
  int64_t first = std::max<int64_t>(c, 1);
  int64_t last = std::min<int64_t>(c + n - 1, Count());  // inclusive
  if (n <= 0 || first > last) return {};
  const size_t begin = starts_[static_cast<size_t>(first - 1)];
  const size_t end = starts_[static_cast<size_t>(last)];
  return line_.substr(begin, end - begin);
}

bool Columns::IsAsciiDigit(int64_t c) const {
  std::string_view ch = At(c);
  return ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9';
}

}  // namespace plimber
