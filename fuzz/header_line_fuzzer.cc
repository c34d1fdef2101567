// One log line through the header test and, as the conversion would call
// them, both field parsers: the line as a header line (when it passes) and
// as a date line. The first byte picks the log's code page.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "convert/header_parser.h"
#include "convert/log_buffer.h"
#include "fuzz/fuzz_host.h"
#include "global/program.h"

namespace {

int64_t CharacterCount(const plimber::CodePage& cp, std::string_view s) {
  int64_t n = 0;
  for (size_t pos = 0; pos < s.size(); pos += cp.CharSize(s, pos)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace plimber;
  if (size == 0) return 0;
  static const CodePage* const kCodePages[] = {&ShiftJis(), &EucJp(), &Utf8()};
  const CodePage* const code_page = kCodePages[data[0] % 3];
  const std::string_view line(reinterpret_cast<const char*>(data) + 1,
                              size - 1);
  // A line never holds a line end: SplitLines cuts there.
  if (line.find_first_of("\r\n") != std::string_view::npos) return 0;

  static fuzz::FuzzHost host;
  static Program p(&host);
  p.Options.LogCodePage = code_page;
  const CodePage& cp = *code_page;
  p.Log.Text.assign(line);
  p.Log.Lines.assign({{0, 0}, {0, line.size()}});
  p.Log.HeaderFlags.assign({0, 0});
  p.Log.LineIndex = 1;
  p.Run.ScanState = kScanNoHeader;
  const int64_t columns_before = CharacterCount(cp, line);

  IsHeaderLine(p);
  const std::string_view after = p.Log.Line(1);
  if (p.Log.HeaderFlags[1] != 0) {
    Check(p.Run.ScanState == kScanHeadersFound);
    // Folding ideographic spaces keeps every column where it was.
    Check(CharacterCount(cp, after) == columns_before);
    for (size_t pos = 0; pos < after.size(); pos += cp.CharSize(after, pos))
      Check(after.substr(pos, cp.CharSize(after, pos)) != cp.IdeographicSpace);
    ParseHeaderLine(p);
    Check(CharacterCount(cp, p.Fields.MessageNumber) == 5);
    Check(CharacterCount(cp, p.Fields.SenderId) <= 8);
  } else {
    Check(p.Run.ScanState == kScanNoHeader);
    Check(after == line);
  }
  ParseDateLine(p);
  Check(p.Fields.ReplyNumber.empty() ||
        CharacterCount(cp, p.Fields.ReplyNumber) == 5);
  Check(CharacterCount(cp, p.Fields.MessageTime) <= 5);
  return 0;
}
