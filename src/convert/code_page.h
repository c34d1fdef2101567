// What the conversion needs to know about a log's code page: where each
// character begins, and the bytes of the few characters the parser looks for.
// Everything else works on bytes.
//
// Every supported code page keeps the bytes below 0x40 (digits, space, ':',
// '/', '<', '>', CR, LF) as single-byte characters that never occur inside a
// multi-byte character, so those may be searched for as plain bytes.
#ifndef PLIMBER_CONVERT_CODE_PAGE_H_
#define PLIMBER_CONVERT_CODE_PAGE_H_

#include <cstddef>
#include <string_view>

namespace plimber {

struct CodePage {
  std::string_view Name;
  // Number of bytes of the character that starts at text[pos], at least 1 and
  // never reaching past the end of text. Bytes that do not form a valid
  // character are characters of one byte each.
  size_t (*CharSize)(std::string_view text, size_t pos);
  std::string_view IdeographicSpace;  // U+3000
  std::string_view ReplyMark;         // U+3078, the "へ" after a reply number
};

// The code page of the logs the tool is made for: Shift_JIS as Windows
// extends it (CP932).
const CodePage& ShiftJis();
// UTF-8; also how the core segments file names.
const CodePage& Utf8();

}  // namespace plimber

#endif  // PLIMBER_CONVERT_CODE_PAGE_H_
