// The texts of the HTML archive: a log's bytes in UTF-8 fit for a page, and
// that text escaped for HTML, for a JavaScript string and for a link.
#ifndef PLIMBER_CONVERT_HTML_TEXT_H_
#define PLIMBER_CONVERT_HTML_TEXT_H_

#include <array>
#include <cstddef>
#include <cstdint>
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
// (platform/transcode.h), readied once per code page. Every code page that
// needs it is stateless, so a text converts as its characters do one by
// one; the converter's answer for each character is kept the first time it
// is asked, and a text is converted from those answers.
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
  // The converter's answer for one character: its UTF-8 bytes (at most
  // three, the first in the lowest byte) and, in the top byte, how many
  // there are (the low two bits) and whether the character goes into a page
  // and a script as it is (kPlain); or one of the states below, which have
  // no bytes.
  using Answer = uint32_t;
  static constexpr Answer kNotAsked = 0;
  static constexpr Answer kPlain = Answer{0x80} << 24;
  static constexpr Answer kNoConversion = Answer{0x40} << 24;
  // Longer than three bytes: the converter is asked each time.
  static constexpr Answer kLong = Answer{0x20} << 24;
  static size_t Length(Answer a) { return (a >> 24) & 3; }
  using AnswerRow = std::array<Answer, 256>;
  struct Converter {
    const CodePage* code_page = nullptr;
    platform::Utf8Transcoder transcoder;
    bool open = false;
    // The answers for the characters of one byte, and for those of two by
    // their first byte; a row is made when a character of it first comes.
    AnswerRow singles{};
    std::array<std::unique_ptr<AnswerRow>, 256> pairs;
  };
  Converter* Ready(const CodePage& code_page, std::string* error);
  // Appends `text` to *out in UTF-8 character by character, as the
  // converter answers; a character that does not convert (every character
  // beyond ASCII, without a converter) becomes the byte 0xFF, which no
  // UTF-8 text holds. Returns the bytes of those.
  size_t Decode(std::string_view text, const CodePage& code_page,
                Converter* converter, std::string* out);
  // What the converter answers for the one character `character`.
  Answer Ask(std::string_view character, Converter* converter);
  // The answer for the character of `n` bytes at text[pos], asked the
  // first time; kLong for a character of more than two bytes.
  Answer AnswerFor(std::string_view text, size_t pos, size_t n,
                   Converter* converter);
  // AppendTwice in one pass over a text of a code page with a converter,
  // taking ASCII and characters whose answer is kPlain. False, with *html
  // and *js as they were, for a text with any other character.
  bool AppendTwicePlain(std::string_view text, const CodePage& code_page,
                        Converter* converter, std::string* html,
                        std::string* js);
  // Converts `text` as Append does, by way of Decode.
  size_t AppendDecoded(std::string_view text, const CodePage& code_page,
                       Converter* converter, std::string* out);

  std::vector<std::unique_ptr<Converter>> converters_;
  std::string converted_, piece_, clean_;  // reused from text to text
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
