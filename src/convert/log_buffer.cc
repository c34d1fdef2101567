#include "convert/log_buffer.h"

#include <algorithm>
#include <cstring>

namespace plimber {
namespace {

// The offset of the first `c` in text[from, size), or size.
size_t Find(const char* text, size_t from, size_t size, char c) {
  const void* hit = std::memchr(text + from, c, size - from);
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text) : size;
}

// The offset of the first `c` in text[from, text.size()), or text.size().
size_t Find(std::string_view text, size_t from, char c) {
  return Find(text.data(), from, text.size(), c);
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

size_t SplitLines(const CodePage& code_page, LogBuffer* log, Columns* columns) {
  const char* const text = log->Text.data();
  const size_t size = log->Text.size();
  // Two bits a line and a start every kLineBlock lines: growing by doubling
  // costs less than a pass over the text to count its lines first.
  log->StartLines();
  size_t headers = 0;
  // The next CR and the next LF at or after pos, each found with memchr and
  // looked for again only once pos has passed it. Testing each byte for both
  // in a loop of our own took most of the time of loading a log.
  size_t next_cr = Find(text, 0, size, '\r');
  size_t next_lf = Find(text, 0, size, '\n');
  size_t pos = 0;
  while (pos < size) {
    if (next_cr < pos) next_cr = Find(text, pos, size, '\r');
    if (next_lf < pos) next_lf = Find(text, pos, size, '\n');
    size_t end = std::min(next_cr, next_lf);
    const bool header = IsHeaderLine(std::string_view(text + pos, end - pos),
                                     code_page, columns);
    log->AddLine(pos, end, header);
    if (header) {
      ++headers;
      FoldWideSpaces(code_page, log->LineCount(), log);
    }
    if (end < size && text[end] == '\r' && end + 1 < size &&
        text[end + 1] == '\n')
      ++end;
    pos = end + 1;
  }
  return headers;
}

bool IsHeaderLine(std::string_view line, const CodePage& code_page,
                  Columns* columns) {
  // Columns 1 to 4 are single-byte characters when they read "No. ", so the
  // bytes can be compared before any character is counted; most lines stop
  // here.
  if (line.size() < 9 || line.compare(0, 4, "No. ") != 0) return false;
  columns->Assign(code_page, line, 9);
  return columns->Count() >= 9 && columns->IsAsciiDigit(7) &&
         columns->IsAsciiDigit(5);
}

void FoldWideSpaces(const CodePage& code_page, size_t index, LogBuffer* log) {
  const std::string_view view = log->Line(index);
  const std::string_view wide = code_page.IdeographicSpace;
  // Folding only ever shortens the line, so it is rewritten in place; the
  // folded line then ends where the line did, so that the next line is still
  // found from it.
  char* const line = log->Text.data() + (view.data() - log->Text.data());
  size_t read = 0, write = 0;
  while (read < view.size()) {
    const size_t n = code_page.CharSize(view, read);
    if (view.substr(read, n) == wide) {
      line[write++] = ' ';
    } else {
      std::memmove(line + write, line + read, n);
      write += n;
    }
    read += n;
  }
  if (write == view.size()) return;
  const size_t freed = view.size() - write;
  std::memmove(line + freed, line, write);
  std::memset(line, LogBuffer::kFoldFiller, freed);
  log->FoldedLines[index] = true;
}

}  // namespace plimber
