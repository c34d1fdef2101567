// The texts of the HTML archive: a log's bytes in UTF-8 fit for a page, and
// that text escaped for HTML, for a JavaScript string and for a link.
#ifndef PLIMBER_CONVERT_HTML_TEXT_H_
#define PLIMBER_CONVERT_HTML_TEXT_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/code_page.h"
#include "platform/transcode.h"

namespace plimber::html {

// The character shown where bytes do not convert: U+FFFD.
inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// A log's text in UTF-8 for the archive's pages, by the system's converter
// (platform/transcode.h), readied once per code page.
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

 private:
  struct Converter {
    const CodePage* code_page = nullptr;
    platform::Utf8Transcoder transcoder;
    bool tried = false;
    bool open = false;
  };
  Converter* Ready(const CodePage& code_page, std::string* error);
  // Converts `text` character by character: the way for a text with bytes
  // that do not convert.
  size_t AppendByCharacter(std::string_view text, const CodePage& code_page,
                           Converter* converter, std::string* out);

  std::vector<std::unique_ptr<Converter>> converters_;
  std::string converted_, piece_;  // reused from text to text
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
