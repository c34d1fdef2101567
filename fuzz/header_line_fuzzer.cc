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
#include "convert/message_fields.h"
#include "fuzz/fuzz_host.h"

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

  static LogBuffer log;
  static Columns columns;
  static MessageFields fields;
  const CodePage& cp = *code_page;
  log.Text.assign(line);
  log.StartLines();
  log.AddLine(0, line.size(), false);
  const int64_t columns_before = CharacterCount(cp, line);

  const bool header = IsHeaderLine(log.Line(1), cp, &columns);
  if (header) FoldWideSpaces(cp, 1, &log);
  const std::string_view after = log.Line(1);
  if (header) {
    // Folding ideographic spaces keeps every column where it was.
    Check(CharacterCount(cp, after) == columns_before);
    for (size_t pos = 0; pos < after.size(); pos += cp.CharSize(after, pos))
      Check(after.substr(pos, cp.CharSize(after, pos)) != cp.IdeographicSpace);
    ParseHeaderLine(after, cp, &columns, &fields);
    Check(CharacterCount(cp, fields.MessageNumber) == 5);
    Check(CharacterCount(cp, fields.SenderId) <= 8);
  } else {
    Check(after == line);
  }
  ParseDateLine(after, cp, &columns, &fields);
  Check(fields.ReplyNumber.empty() ||
        CharacterCount(cp, fields.ReplyNumber) == 5);
  Check(CharacterCount(cp, fields.MessageTime.Text) <= 5);
  // A calendar date is read from eight characters of two digits each.
  Check(!fields.MessageDate.IsCalendarDate() ||
        fields.MessageDate.Text.size() == 8);
  return 0;
}
