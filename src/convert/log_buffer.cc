#include "convert/log_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/file.h"

namespace plimber {
namespace {

// The offset of the first `c` in text[from, size), or size.
size_t Find(const char* text, size_t from, size_t size, char c) {
  const void* hit = std::memchr(text + from, c, size - from);
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text) : size;
}

}  // namespace

bool ReadLogFile(const std::string& path, LogBuffer* log, std::string* error,
                 bool* grew) {
  log->ClearLines();
  if (platform::ReadWholeFile(path, &log->Text, error, grew)) return true;
  log->Text.clear();
  if (*error == platform::kIsFolder) *error = kFolderIsNoLog;
  return false;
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
