/*
 * Cuts texts at a number of characters and checks both halves, including texts with broken bytes.
 */
#include "global/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace plimber {
namespace {

TEST(Utf8Test, CountsCharactersAndBrokenBytesOneEach) {
  // In "\xE3\x81z" the lead byte asks for three bytes but z cannot continue it, so E3 and then 81
  // count as one each.
  const struct {
    const char* what;
    std::string text;
    int64_t count;
    std::string first;  // FirstCharacters(text, count)
    std::string after;  // AfterCharacters(text, count)
  } cases[] = {
      {"ASCII", "abcdef", 3, "abc", "def"},
      {"kana of three bytes", "ログ会議室", 2, "ログ", "会議室"},
      {"shorter than asked", "ab", 5, "ab", ""},
      {"none asked", "ab", 0, "", "ab"},
      {"fewer than none", "ab", -2, "", "ab"},
      {"a truncated character is two", "\xE3\x81z", 2, "\xE3\x81", "z"},
      {"an overlong form is two", "\xC0\xAF!", 1, "\xC0", "\xAF!"},
      {"four bytes", "\xF0\x9F\x98\x80x", 1, "\xF0\x9F\x98\x80", "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirstCharacters(c.text, c.count), c.first) << c.what;
    // AfterCharacters takes an unsigned count, so the negative case is for FirstCharacters alone.
    if (c.count >= 0) {
      EXPECT_EQ(AfterCharacters(c.text, static_cast<size_t>(c.count)), c.after)
          << c.what;
    }
  }
}

}  // namespace
}  // namespace plimber
