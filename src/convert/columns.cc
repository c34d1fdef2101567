#include "convert/columns.h"

#include <algorithm>

namespace plimber {

void Columns::Assign(const CodePage& code_page, std::string_view line,
                     size_t limit) {
  line_ = line;
  starts_.clear();
  size_t pos = 0, count = 0;
  while (pos < line.size() && count < limit &&
         code_page.CharSize(line, pos) == 1) {
    ++pos;
    ++count;
  }
  single_ = count;
  while (pos < line.size() && count < limit) {
    starts_.push_back(pos);
    pos += code_page.CharSize(line, pos);
    ++count;
  }
  starts_.push_back(pos);
  count_ = count;
}

size_t Columns::Start(int64_t c) const {
  const auto column = static_cast<size_t>(c);
  return column <= single_ ? column - 1 : starts_[column - single_ - 1];
}

std::string_view Columns::At(int64_t c) const { return Take(c, 1); }

std::string_view Columns::Take(int64_t c, int64_t n) const {
  const int64_t first = std::max<int64_t>(c, 1);
  const int64_t last = std::min<int64_t>(c + n - 1, Count());  // inclusive
  if (n <= 0 || first > last) return {};
  const size_t begin = Start(first);
  return line_.substr(begin, Start(last + 1) - begin);
}

bool Columns::IsAsciiDigit(int64_t c) const {
  std::string_view ch = At(c);
  return ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9';
}

}  // namespace plimber
