#include "convert/log_buffer.h"

#include <algorithm>
#include <cstring>

#include "convert/conversion_run.h"
#include "convert/host_window.h"
#include "platform/file.h"

namespace plimber {
namespace {

// The offset of the first `c` in text[from, size), or size.
size_t Find(const char* text, size_t from, size_t size, char c) {
  const void* hit = std::memchr(text + from, c, size - from);
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text) : size;
}

}  // namespace

void LoadLog(Program& p) {
  LogBuffer& log = p.Log;
  log.Text.clear();
  log.Lines.clear();
  log.HeaderFlags.clear();
  log.LineIndex = 0;
  p.Run.ScanState = kScanNoHeader;

  std::string error;
  if (!platform::ReadWholeFile(p.Run.LogPath, &log.Text, &error)) {
    log.Text.clear();
    if (error == platform::kIsFolder) error = kFolderIsNoLog;
    FailLog(p, Activity::kReadingLog, p.Run.LogPath, error);
    return;
  }
  // The header test and the folding of wide spaces count characters, so the
  // code page must be known before the lines are split.
  if (p.Options.DetectCodePage) {
    p.Options.LogCodePage = &DetectCodePage(log.Text);
    p.Run.Reports.back().Encoding = p.Options.LogCodePage->Name;
  }
  SplitLines(p);

  if (p.Run.ScanState != kScanNoHeader) {
    MakeOutputFolder(p);
    return;
  }
  ConfirmSkip(p);
  if (p.Run.Answer == kAnswerOk) {
    p.Run.Reports.back().Outcome = LogOutcome::kSkipped;
    return;
  }
  p.Run.ScanState = kScanAborted;
  p.Run.Reports.back().Outcome = LogOutcome::kSkipped;
  p.Host->SetStatusText(1, "end");
}

void SplitLines(Program& p) {
  LogBuffer& log = p.Log;
  const char* const text = log.Text.data();
  const size_t size = log.Text.size();
  log.Lines.push_back({0, 0});  // slot 0 belongs to no line
  log.HeaderFlags.push_back(0);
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
    log.Lines.push_back({pos, end - pos});
    log.HeaderFlags.push_back(0);
    log.LineIndex = log.Lines.size() - 1;
    IsHeaderLine(p);
    if (end < size && text[end] == '\r' && end + 1 < size &&
        text[end + 1] == '\n')
      ++end;
    pos = end + 1;
  }
}

void IsHeaderLine(Program& p) {
  const std::string_view line = p.Log.Line(p.Log.LineIndex);
  // Columns 1 to 4 are single-byte characters when they read "No. ", so the
  // bytes can be compared before any character is counted; most lines stop
  // here.
  if (line.size() < 9 || line.compare(0, 4, "No. ") != 0) return;
  Columns& columns = p.LineColumns;
  columns.Assign(*p.Options.LogCodePage, line, 9);
  if (columns.Count() < 9 || !columns.IsAsciiDigit(7) ||
      !columns.IsAsciiDigit(5))
    return;
  p.Run.ScanState = kScanHeadersFound;
  p.Log.HeaderFlags[p.Log.LineIndex] = 1;
  FoldWideSpaces(p);
}

void FoldWideSpaces(Program& p) {
  LogBuffer& log = p.Log;
  LineSpan& span = log.Lines[log.LineIndex];
  const CodePage& code_page = *p.Options.LogCodePage;
  const std::string_view wide = code_page.IdeographicSpace;
  // Folding only ever shortens the line, so it is rewritten in place.
  char* const line = log.Text.data() + span.begin;
  const std::string_view view(line, span.size);
  size_t read = 0, write = 0;
  while (read < span.size) {
    const size_t n = code_page.CharSize(view, read);
    if (view.substr(read, n) == wide) {
      line[write++] = ' ';
    } else {
      std::memmove(line + write, line + read, n);
      write += n;
    }
    read += n;
  }
  span.size = write;
}

}  // namespace plimber
