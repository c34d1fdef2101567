// UTF-8 as the program's own texts hold it: file names, paths and the
// settings in memory. Bytes that do not form a valid character are
// characters of one byte each, so that any bytes can be counted.
#ifndef PLIMBER_GLOBAL_UTF8_H_
#define PLIMBER_GLOBAL_UTF8_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plimber {

// Number of bytes of the character that starts at text[pos], at least 1 and
// never reaching past the end of text. Overlong forms and surrogates are no
// characters.
size_t Utf8CharSize(std::string_view text, size_t pos);

// The code point of the character text[pos, pos + n), of n bytes as
// Utf8CharSize gives them.
unsigned CodePoint(std::string_view text, size_t pos, size_t n);

// Whether Unicode keeps `code` from being text: the C1 controls and the
// noncharacters.
bool IsNoText(unsigned code);

// The first `count` characters of `text` (all of it when it is shorter,
// none when `count` is 0 or less).
std::string_view FirstCharacters(std::string_view text, int64_t count);

// `text` after its first `count` characters (empty when it has no more).
std::string_view AfterCharacters(std::string_view text, size_t count);

}  // namespace plimber

#endif  // PLIMBER_GLOBAL_UTF8_H_
