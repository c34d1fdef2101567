/*
 * Checks both ways of reading against tables of texts: halves beside even and odd numbers, signs,
 * stray points and a value too big for int64_t.
 */
#include "global/number.h"

#include <gtest/gtest.h>

#include <optional>

namespace plimber {
namespace {

TEST(ReadWholeNumberTest, ReadsTheWholeTextOrNothing) {
  const struct {
    const char* text;
    std::optional<int64_t> value;
  } cases[] = {
      {"5", 5},   {" 7 ", 7},    {"2.5", 2},
      {"3.5", 4}, {"2.51", 3},   {"-2.5", -2},
      {"0.5", 0}, {"1.5", 2},    {".5", 0},
      {"4.", 4},  {"+9", 9},     {"-1", -1},
      {"", {}},   {" ", {}},     {"abc", {}},
      {"5a", {}}, {"1 2", {}},   {".", {}},
      {"-", {}},  {"1.2.3", {}}, {"99999999999999999999999", INT64_MAX},
  };
  for (const auto& c : cases) {
    // No case expects -12345, so a success that leaves the value unset fails the comparison below.
    int64_t value = -12345;
    const bool ok = ReadWholeNumber(c.text, &value);
    EXPECT_EQ(ok, c.value.has_value()) << '"' << c.text << '"';
    if (ok && c.value) {
      EXPECT_EQ(value, *c.value) << '"' << c.text << '"';
    }
  }
}

// "1 2" is refused as a whole number but gives 12 here, and "12abc" gives 12 because reading stops
// at the letter.
TEST(ReadLeadingNumberTest, TakesTheLeadingNumber) {
  const struct {
    const char* text;
    int64_t value;
  } cases[] = {
      {"3", 3},   {"", 0},    {" 7", 7},   {"12abc", 12}, {"2.5", 2},
      {"3.5", 4}, {"abc", 0}, {"1 2", 12}, {"-4", -4},    {"7.5x", 8},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadLeadingNumber(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace plimber
