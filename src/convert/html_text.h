// The texts of the HTML archive: a log's bytes in UTF-8 fit for a page, and
// that text escaped for HTML, for a JavaScript string and for a link.
#ifndef PLIMBER_CONVERT_HTML_TEXT_H_
#define PLIMBER_CONVERT_HTML_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "convert/character_converter.h"
#include "convert/code_page.h"

namespace plimber::html {

// The character shown where bytes do not convert: U+FFFD.
inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// A log's text in UTF-8 for the archive's pages, by the system's converter
// asked once for each character (CharacterConverter), readied once per code
// page.
class PageText {
 public:
  // Appends `text`, read in `code_page`, to *out in UTF-8. A character that
  // does not convert (as the code page tells characters apart) becomes one
  // U+FFFD, so that nothing is dropped unseen; the bytes it stood for are
  // counted in the return value. Control characters but tab and line feed
  // become their pictures (U+2400 to U+241F, U+2421): a page cannot hold
  // them as they are. CR LF becomes LF. C1 controls and noncharacters of a
  // UTF-8 log are no text either and count as bytes that do not convert.
  // When the system cannot convert the code page at all, *error says why,
  // the first time only, and every byte outside ASCII is counted.
  size_t Append(std::string_view text, const CodePage& code_page,
                std::string* out, std::string* error);

  // Appends `text` as Append gives it, escaped for a page (AppendEscaped)
  // to *html and as the inside of a JavaScript string (AppendJsString) to
  // *js, in one pass where every character converts as it is; returns
  // what Append does.
  size_t AppendTwice(std::string_view text, const CodePage& code_page,
                     std::string* html, std::string* js, std::string* error);

 private:
  // Appends `text` to *out in UTF-8 character by character, as the
  // converter answers; a character that does not convert (every character
  // beyond ASCII, without a converter) becomes the byte 0xFF, which no
  // UTF-8 text holds. Returns the bytes of those.
  size_t Decode(std::string_view text, const CodePage& code_page,
                CharacterConverter* converter, std::string* out);
  // AppendTwice in one pass over a text of a code page with a converter,
  // taking ASCII and characters whose answer is kText. False, with *html
  // and *js as they were, for a text with any other character.
  bool AppendTwicePlain(std::string_view text, const CodePage& code_page,
                        CharacterConverter* converter, std::string* html,
                        std::string* js);
  // Converts `text` as Append does, by way of Decode.
  size_t AppendDecoded(std::string_view text, const CodePage& code_page,
                       CharacterConverter* converter, std::string* out);

  CharacterConverters converters_;
  std::string converted_, clean_;  // reused from text to text
};

// Appends UTF-8 `text` with every character that a page reads as markup
// (& < > " ') written as a character reference.
void AppendEscaped(std::string_view text, std::string* out);
std::string Escaped(std::string_view text);

// Appends UTF-8 `text` as the inside of a JavaScript string in double
// quotes: quotes, backslashes, controls and the line separators escaped.
void AppendJsString(std::string_view text, std::string* out);

// Appends a file name as a relative link: every byte but ASCII letters,
// digits and "-._~" as %XX.
void AppendLinkName(std::string_view name, std::string* out);

}  // namespace plimber::html

#endif  // PLIMBER_CONVERT_HTML_TEXT_H_
