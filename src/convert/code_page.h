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
#include <span>
#include <string_view>

#include "platform/transcode.h"

namespace plimber {

struct CodePage {
  std::string_view Name;  // as encodings.h spells it
  // Number of bytes of the character that starts at text[pos], at least 1 and
  // never reaching past the end of text. Bytes that do not form a valid
  // character are characters of one byte each.
  size_t (*CharSize)(std::string_view text, size_t pos);
  std::string_view IdeographicSpace;  // U+3000
  std::string_view ReplyMark;         // U+3078, the "へ" after a reply number
  // The charset's name in MIME headers, as registered with IANA.
  std::string_view MimeCharset;
  // How the system's converter to UTF-8 knows it; an empty IconvName for
  // UTF-8 itself, which needs no converter.
  platform::Utf8Transcoder::From System;
  // Whether a log of these bytes is taken to be in this code page, for
  // logs that do not say; CodePages() lists the code pages in the order
  // they are tried, and the last takes every log.
  bool (*Claims)(std::string_view text);
};

// Every code page the tool reads, in the order DetectCodePage tries them.
std::span<const CodePage* const> CodePages();

// The code page of the logs the tool is made for: Shift_JIS as Windows
// extends it (CP932).
const CodePage& ShiftJis();
// The same code page under the charset name "CP932", by which mail readers
// decode the Windows extensions (UsesWindowsExtensions) and its own forms
// of the tilde and dashes; as "Shift_JIS" they garble them.
const CodePage& WindowsShiftJis();
// Whether `text`, in Shift_JIS, holds characters of the Windows
// extensions: NEC's row 13 (lead byte 0x87, circled numbers, "㈱"), NEC's
// selection of the IBM extensions (0xED, 0xEE) and the IBM extensions
// (0xFA to 0xFC).
bool UsesWindowsExtensions(std::string_view text);
// UTF-8, segmented as the program's own texts are (global/utf8.h).
const CodePage& Utf8();
// EUC-JP: JIS X 0208 as byte pairs 0xA1-0xFE, half-width katakana as 0x8E
// and one byte, JIS X 0212 as 0x8F and a pair.
const CodePage& EucJp();

// The code page of that name (global/encodings.h); nullptr for any other
// name, "auto" among them.
const CodePage* CodePageNamed(std::string_view name);

// The code page a log's bytes are written in, for logs that do not say.
// UTF-8 only for valid UTF-8 with multi-byte characters that no Shift_JIS
// text would give; EUC-JP only for valid EUC-JP that is not plausible
// Shift_JIS; Shift_JIS otherwise, so that a Shift_JIS log always reads as
// one.
const CodePage& DetectCodePage(std::string_view text);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_CODE_PAGE_H_
