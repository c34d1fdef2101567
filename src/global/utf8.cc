/*
 * Finds where characters begin and end in UTF-8 bytes and turns them into code points. Both
 * cutting functions walk from the start by Utf8CharSize, so their cost grows with the count.
 */
#include "global/utf8.h"

namespace plimber {
namespace {

// The byte offset just past the first `count` characters of `text`.
size_t SkipCharacters(std::string_view text, size_t count) {
  size_t pos = 0;
  // Utf8CharSize never reaches past the end, so `pos` stays a valid start for substr.
  for (; count > 0 && pos < text.size(); --count)
    pos += Utf8CharSize(text, pos);
  return pos;
}

}  // namespace

size_t Utf8CharSize(std::string_view text, size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  size_t size;
  unsigned char min_second = 0x80, max_second = 0xBF;
  if (lead < 0x80) return 1;
  // C0 and C1 could only begin overlong forms, and 80 to BF only continue a character.
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    if (lead == 0xE0) min_second = 0xA0;  // no overlong forms
    if (lead == 0xED) max_second = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    // F0 90 begins U+10000, and F4 8F ends at U+10FFFF.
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

unsigned CodePoint(std::string_view text, size_t pos, size_t n) {
  const auto b = [&](size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(text[pos + i]));
  };
  if (n == 1) return b(0);
  if (n == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  // For example, E3 81 82 gives 0x3000 | 0x40 | 0x02 = 0x3042.
  if (n == 3)
    return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) |
         (b(3) & 0x3F);
}

bool IsNoText(unsigned code) {
  // The mask ignores the lowest bit, so it matches FFFE and FFFF in every plane.
  return (code >= 0x80 && code <= 0x9F) || (code >= 0xFDD0 && code <= 0xFDEF) ||
         (code & 0xFFFE) == 0xFFFE;
}

std::string_view FirstCharacters(std::string_view text, int64_t count) {
  // Must precede the cast, which would turn -2 into a huge count.
  if (count <= 0) return {};
  return text.substr(0, SkipCharacters(text, static_cast<size_t>(count)));
}

std::string_view AfterCharacters(std::string_view text, size_t count) {
  return text.substr(SkipCharacters(text, count));
}

}  // namespace plimber
