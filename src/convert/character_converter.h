// The system's converter from one code page to UTF-8 (platform/transcode.h),
// asked once for each character: every code page converted here is
// stateless, so a text converts as its characters do one by one, and the
// converter's answer for a character is kept the first time it is asked.
#ifndef PLIMBER_CONVERT_CHARACTER_CONVERTER_H_
#define PLIMBER_CONVERT_CHARACTER_CONVERTER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/code_page.h"
#include "platform/transcode.h"

namespace plimber {

class CharacterConverter {
 public:
  // The converter's answer for one character: its UTF-8 bytes (at most
  // three, the first in the lowest byte) and, in the top byte, how many
  // there are (the low two bits) and whether they are one character that
  // is text (kText); or one of the states below, which have no bytes.
  using Answer = uint32_t;
  static constexpr Answer kNotAsked = 0;
  // One whole character beyond ASCII that is text: no C1 control, no
  // noncharacter, and not U+2028 or U+2029, which end a line in a script.
  static constexpr Answer kText = Answer{0x80} << 24;
  static constexpr Answer kNoConversion = Answer{0x40} << 24;
  // Longer than three bytes, or of a character of more than two: the
  // converter is asked each time.
  static constexpr Answer kLong = Answer{0x20} << 24;
  static size_t Length(Answer a) { return (a >> 24) & 3; }

  explicit CharacterConverter(const CodePage& code_page)
      : code_page_(code_page) {}

  const CodePage& code_page() const { return code_page_; }
  // Readies the system's converter; false, with the reason in *error, when
  // the system cannot convert the code page.
  bool Open(std::string* error) {
    return transcoder_.Open(code_page_.System, error);
  }
  platform::Utf8Transcoder& transcoder() { return transcoder_; }

  // The answer for the character of `n` bytes at text[pos], asked the
  // first time.
  Answer AnswerFor(std::string_view text, size_t pos, size_t n) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    Answer* answer;
    if (n == 1) {
      answer = &singles_[p[pos]];
    } else if (n == 2) {
      std::unique_ptr<AnswerRow>& row = pairs_[p[pos]];
      if (row == nullptr) row = std::make_unique<AnswerRow>();
      answer = &(*row)[p[pos + 1]];
    } else {
      return kLong;
    }
    if (*answer == kNotAsked) *answer = Ask(text.substr(pos, n));
    return *answer;
  }

  // Copies the ASCII of text[pos...] as it is (every code page of the table
  // keeps it so) to `to`, up to the first byte beyond ASCII or the end;
  // moves both on.
  static void CopyAscii(std::string_view text, size_t* pos, char** to) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t at = *pos;
    char* out = *to;
    while (at + 8 <= size) {
      uint64_t eight;
      std::memcpy(&eight, p + at, 8);
      if ((eight & 0x8080808080808080u) != 0) break;
      std::memcpy(out, &eight, 8);
      out += 8;
      at += 8;
    }
    while (at < size && p[at] < 0x80) *out++ = static_cast<char>(p[at++]);
    *pos = at;
    *to = out;
  }
  // Stores the bytes of an answer with some at `to`, which has room for
  // three; returns the place after them.
  static char* Put(Answer a, char* to) {
    to[0] = static_cast<char>(a & 0xFF);
    to[1] = static_cast<char>((a >> 8) & 0xFF);
    to[2] = static_cast<char>((a >> 16) & 0xFF);
    return to + Length(a);
  }

  // What platform::Utf8Transcoder::Append does with `text`, with the
  // converter asked only for characters it has not answered before.
  bool Append(std::string_view text, std::string* out);

 private:
  using AnswerRow = std::array<Answer, 256>;
  Answer Ask(std::string_view character);

  const CodePage& code_page_;
  platform::Utf8Transcoder transcoder_;
  // The answers for the characters of one byte, and for those of two by
  // their first byte; a row is made when a character of it first comes.
  AnswerRow singles_{};
  std::array<std::unique_ptr<AnswerRow>, 256> pairs_;
  std::string piece_;  // reused from question to question
};

// The converters of the code pages met, each readied the first time.
class CharacterConverters {
 public:
  // The converter of `code_page`; null when the system cannot convert it,
  // with *error saying why the first time only.
  CharacterConverter* Ready(const CodePage& code_page, std::string* error);

 private:
  struct Entry {
    std::unique_ptr<CharacterConverter> converter;
    bool open = false;
  };
  std::vector<Entry> entries_;
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_CHARACTER_CONVERTER_H_
