#include "convert/code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/columns.h"

namespace plimber {
namespace {

// Byte lengths of the characters of `text`.
std::vector<size_t> Segments(const CodePage& code_page, std::string_view text) {
  std::vector<size_t> sizes;
  for (size_t pos = 0; pos < text.size();) {
    sizes.push_back(code_page.CharSize(text, pos));
    pos += sizes.back();
  }
  return sizes;
}

struct SegmentCase {
  const char* what;
  std::string bytes;
  std::vector<size_t> sizes;
};

TEST(ShiftJisTest, SegmentsCharacters) {
  const SegmentCase cases[] = {
      {"ASCII", "No. 1", {1, 1, 1, 1, 1}},
      {"hiragana he", "\x82\xD6", {2}},
      {"trail byte in the ASCII range", "\x83\x5C" "a", {2, 1}},
      {"lead bytes from E0", "\xE0\x40\xFC\xFC", {2, 2}},
      {"half-width katakana are single bytes", "\xB1\xDF", {1, 1}},
      {"lone lead byte at the end", "a\x82", {1, 1}},
      {"lead byte before a byte that cannot trail", "\x82" "1", {1, 1}},
      {"lead byte before 0x7F", "\x82\x7F", {1, 1}},
      {"lead byte before 0xFD", "\x82\xFD", {1, 1}},
      {"0x80 and 0xA0 are not lead bytes", "\x80\x40\xA0\x40", {1, 1, 1, 1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Segments(ShiftJis(), c.bytes), c.sizes) << c.what;
}

TEST(Utf8Test, SegmentsCharactersAndKeepsBrokenBytesSingle) {
  const SegmentCase cases[] = {
      {"ASCII and kana", "a\xE3\x81\xB8", {1, 3}},
      {"four bytes", "\xF0\x9F\x98\x80", {4}},
      {"truncated", "\xE3\x81", {1, 1}},
      {"overlong", "\xC0\xAF", {1, 1}},
      {"surrogate", "\xED\xA0\x80", {1, 1, 1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Segments(Utf8(), c.bytes), c.sizes) << c.what;
}

TEST(ColumnsTest, TakesExistingColumnsOnly) {
  Columns columns;
  const std::string line = "ab\x82\xD6" "cd";  // a b へ c d
  columns.Assign(ShiftJis(), line);
  EXPECT_EQ(columns.Count(), 5);
  EXPECT_EQ(columns.At(3), "\x82\xD6");
  EXPECT_EQ(columns.At(0), "");
  EXPECT_EQ(columns.At(6), "");
  EXPECT_EQ(columns.Take(2, 3), "b\x82\xD6" "c");
  EXPECT_EQ(columns.Take(-1, 4), "ab");
  EXPECT_EQ(columns.Take(4, 10), "cd");
  EXPECT_EQ(columns.Take(7, 2), "");
  columns.Assign(ShiftJis(), line, 2);
  EXPECT_EQ(columns.Count(), 2);
}

}  // namespace
}  // namespace plimber
