#include "convert/code_page.h"

namespace plimber {
namespace {

size_t ShiftJisCharSize(std::string_view text, size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const bool is_lead = (lead >= 0x81 && lead <= 0x9F) ||
                       (lead >= 0xE0 && lead <= 0xFC);
  if (!is_lead || pos + 1 >= text.size()) return 1;
  const auto trail = static_cast<unsigned char>(text[pos + 1]);
  const bool is_trail = (trail >= 0x40 && trail <= 0x7E) ||
                        (trail >= 0x80 && trail <= 0xFC);
  return is_trail ? 2 : 1;
}

size_t Utf8CharSize(std::string_view text, size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  size_t size;
  unsigned char min_second = 0x80, max_second = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    if (lead == 0xE0) min_second = 0xA0;  // no overlong forms
    if (lead == 0xED) max_second = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    if (lead == 0xF0) min_second = 0x90;
    if (lead == 0xF4) max_second = 0x8F;
  } else {
    return 1;
  }
  if (pos + size > text.size()) return 1;
  for (size_t i = 1; i < size; ++i) {
    const auto c = static_cast<unsigned char>(text[pos + i]);
    const unsigned char lo = i == 1 ? min_second : 0x80;
    const unsigned char hi = i == 1 ? max_second : 0xBF;
    if (c < lo || c > hi) return 1;
  }
  return size;
}

}  // namespace

const CodePage& ShiftJis() {
  static constexpr CodePage kShiftJis{"shift_jis", ShiftJisCharSize,
                                      "\x81\x40", "\x82\xD6"};
  return kShiftJis;
}

const CodePage& Utf8() {
  static constexpr CodePage kUtf8{"utf-8", Utf8CharSize, "\xE3\x80\x80",
                                  "\xE3\x81\xB8"};
  return kUtf8;
}

}  // namespace plimber
