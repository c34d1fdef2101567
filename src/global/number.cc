/*
 * The public readers share ReadNumber, which parses from the start of a text and reports how many
 * characters it took. They differ in how they use that count: ReadWholeNumber demands the whole
 * trimmed text, while ReadLeadingNumber accepts any count above zero.
 */
#include "global/number.h"

#include <limits>
#include <string>

namespace plimber {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a number from the start of `text`; sets *consumed to the characters
// taken (0 when there are no digits).
int64_t ReadNumber(std::string_view text, size_t* consumed) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int64_t whole = 0;
  bool digits = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    digits = true;
    const int d = text[i] - '0';
    // Tested before multiplying, so the product cannot overflow; once at kMax, further digits keep
    // it there.
    whole = whole > (kMax - d) / 10 ? kMax : whole * 10 + d;
  }
  // The fraction only decides the rounding: its first digit against 5, and
  // whether anything but zeros follows.
  int first = -1;
  bool rest_nonzero = false;
  if (i < text.size() && text[i] == '.') {
    size_t j = i + 1;
    for (; j < text.size() && IsDigit(text[j]); ++j) {
      if (first < 0)
        first = text[j] - '0';
      else if (text[j] != '0')
        rest_nonzero = true;
    }
    // A point needs a digit on at least one side: "4." and ".5" are numbers, a lone "." is not.
    if (digits || j > i + 1) {
      digits = true;
      i = j;
    }
  }
  if (!digits) {
    *consumed = 0;
    return 0;
  }
  *consumed = i;
  const bool round_up =
      first > 5 || (first == 5 && (rest_nonzero || whole % 2 == 1));
  if (round_up && whole < kMax) ++whole;
  // The rounding worked on the magnitude, so "-2.5" gives 2, then -2. As whole is at most kMax,
  // negating it cannot overflow.
  return negative ? -whole : whole;
}

}  // namespace

bool ReadWholeNumber(std::string_view text, int64_t* value) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  size_t consumed = 0;
  const int64_t number = ReadNumber(text, &consumed);
  // "1.2.3" stops after three of its five characters and is refused, with *value untouched.
  if (consumed == 0 || consumed != text.size()) return false;
  *value = number;
  return true;
}

int64_t ReadLeadingNumber(std::string_view text) {
  int64_t value = 0;
  ReadLeadingNumber(text, &value);
  return value;
}

bool ReadLeadingNumber(std::string_view text, int64_t* value) {
  // Blanks go even from between digits, so "1 2" reads as 12.
  std::string packed;
  for (char c : text)
    if (!IsBlank(c)) packed.push_back(c);
  size_t consumed = 0;
  *value = ReadNumber(packed, &consumed);
  return consumed > 0;
}

}  // namespace plimber
