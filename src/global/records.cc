#include "global/records.h"

#include <algorithm>
#include <cstring>

namespace plimber {
namespace {

// The offset of the first `c` in text[from, text.size()), or text.size().
size_t Find(std::string_view text, size_t from, char c) {
  const void* hit = std::memchr(text.data() + from, c, text.size() - from);
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data())
             : text.size();
}

}  // namespace

void LogBuffer::ClearLines() {
  BlockStarts.clear();
  HeaderFlags.clear();
  FoldedLines.clear();
  cursor_ = Cursor{};
}

void LogBuffer::StartLines() {
  ClearLines();
  HeaderFlags.push_back(false);  // slot 0 belongs to no line
  FoldedLines.push_back(false);
}

void LogBuffer::AddLine(size_t begin, size_t end, bool header) {
  if ((HeaderFlags.size() - 1) % kLineBlock == 0) BlockStarts.push_back(begin);
  HeaderFlags.push_back(header);
  FoldedLines.push_back(false);
  // The line in hand, so that folding it finds it at once; the next line
  // begins past both CR and LF as given, so both are looked for anew.
  cursor_ = Cursor{HeaderFlags.size() - 1, begin, end, end, end};
}

void LogBuffer::MoveTo(size_t line, size_t begin) const {
  const std::string_view text(Text);
  Cursor& c = cursor_;
  // Each of CR and LF is looked for again only once the line has passed
  // the one found: testing each byte for both in a loop of our own took
  // most of the time of a walk, and a log without CRs is searched for one
  // once, not once a line.
  if (c.line == 0 || c.next_cr < begin || begin < c.begin)
    c.next_cr = Find(text, begin, '\r');
  if (c.line == 0 || c.next_lf < begin || begin < c.begin)
    c.next_lf = Find(text, begin, '\n');
  c.line = line;
  c.begin = begin;
  c.end = std::min(c.next_cr, c.next_lf);
}

std::string_view LogBuffer::Line(size_t index) const {
  if (index == 0 || index > LineCount()) return {};
  const std::string_view text(Text);
  if (cursor_.line == 0 || index < cursor_.line ||
      index - cursor_.line >= kLineBlock) {
    const size_t block = (index - 1) / kLineBlock;
    MoveTo(block * kLineBlock + 1, BlockStarts[block]);
  }
  while (cursor_.line < index) {
    size_t next = cursor_.end + 1;
    if (text[cursor_.end] == '\r' && next < text.size() && text[next] == '\n')
      ++next;
    MoveTo(cursor_.line + 1, next);
  }
  std::string_view line =
      text.substr(cursor_.begin, cursor_.end - cursor_.begin);
  if (FoldedLines[index]) {
    const size_t skip = line.find_first_not_of(kFoldFiller);
    line.remove_prefix(std::min(skip, line.size()));
  }
  return line;
}

}  // namespace plimber
