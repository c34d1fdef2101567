#include "convert/header_parser.h"

#include <cstdint>

namespace plimber {
namespace {

// The last five characters of "00000" followed by `number`, which holds
// `count` characters, at most five.
void PadWithZeros(std::string_view number, int64_t count, std::string* out) {
  out->assign(static_cast<size_t>(5 - count), '0');
  out->append(number);
}

// Length of the run of ASCII digits that starts at column c.
int64_t DigitRunFrom(const Columns& columns, int64_t c) {
  int64_t n = 0;
  while (columns.IsAsciiDigit(c + n)) ++n;
  return n;
}

// Length of the run of ASCII digits that ends at column c.
int64_t DigitRunTo(const Columns& columns, int64_t c) {
  int64_t n = 0;
  while (columns.IsAsciiDigit(c - n)) ++n;
  return n;
}

// Appends the characters of columns first to last that are not spaces.
void AppendNonSpaces(const Columns& columns, int64_t first, int64_t last,
                     std::string* out) {
  for (int64_t c = first; c <= last; ++c)
    if (!columns.IsSpace(c)) out->append(columns.At(c));
}

bool IsTwoDigits(std::string_view s) {
  return s.size() == 2 && s[0] >= '0' && s[0] <= '9' && s[1] >= '0' &&
         s[1] <= '9';
}

}  // namespace

void ParseHeaderLine(Program& p) {
  MessageFields& f = p.Fields;
  Columns& cols = p.LineColumns;
  const std::string_view line = p.Log.Line(p.Log.LineIndex);
  cols.Assign(*p.Options.LogCodePage, line);
  const int64_t n = cols.Count();
  f.SenderId.clear();
  f.HandleName.clear();
  f.Subject.clear();
  // The subject is built a character at a time and is never longer than the
  // line: room for that at once spares a long line the copies of regrowing.
  f.Subject.reserve(line.size());

  // Message number: three characters from column 5, or a whole run of four
  // or five digits, so that numbers past 999 keep their own files.
  const int64_t run = DigitRunFrom(cols, 5);
  const int64_t number_width = (run == 4 || run == 5) ? run : kNumberWidth;
  const std::string_view number = cols.Take(5, number_width);
  PadWithZeros(number, number_width < n - 4 ? number_width : n - 4,
               &f.MessageNumber);

  // Sender ID: 8 characters from the first non-space column up to 30.
  constexpr int64_t kLastIdColumn = 30;
  int64_t F = 0;
  for (int64_t c = 5 + number_width; c <= kLastIdColumn; ++c) {
    if (!cols.IsSpace(c)) {
      f.SenderId.assign(cols.Take(c, 8));
      F = c + 8;
      break;
    }
  }
  // No ID within reach: the handle and subject are looked for after it.
  if (F == 0) F = kLastIdColumn + 1;

  // Start of the handle.
  int64_t H = 0;
  for (int64_t c = F; c <= n; ++c) {
    if (!cols.IsSpace(c)) {
      F = H = c;
      break;
    }
  }
  // End of the handle's first word, its space included.
  int64_t handle_length = 0;
  for (int64_t c = F; c <= n; ++c) {
    if (cols.IsSpace(c)) {
      handle_length = c - F + 1;
      f.HandleName.assign(cols.Take(F, handle_length));
      F = c;
      break;
    }
  }
  // Subject; a short second word of at most three characters right after
  // the handle belongs to the handle.
  int64_t K = 0;
  for (int64_t c = F; c <= n; ++c) {
    if (c - F >= 4 || K == 0) {
      if (!cols.IsSpace(c)) {
        f.Subject.append(cols.At(c));
        ++K;
      }
      continue;
    }
    f.Subject.append(cols.At(c));
    for (int64_t extra = 2; extra <= 3; ++extra) {
      if (cols.IsSpace(c + extra - 1)) {
        f.HandleName.assign(cols.Take(H, handle_length + extra));
        f.Subject.clear();
        AppendNonSpaces(cols, c + extra - 1, n, &f.Subject);
        return;
      }
    }
  }
}

void ParseDateLine(Program& p) {
  MessageFields& f = p.Fields;
  Columns& cols = p.LineColumns;
  cols.Assign(*p.Options.LogCodePage, p.Log.Line(p.Log.LineIndex));
  const int64_t n = cols.Count();
  const std::string_view reply_mark = p.Options.LogCodePage->ReplyMark;
  f.MessageDate.clear();
  f.MessageTime.clear();
  f.ReplyNumber.clear();

  int64_t c = 1;
  while (c <= n) {
    if (cols.At(c) == reply_mark) {
      // Three characters before the mark, or a whole run of four or five
      // digits; columns before column 1 do not exist and are not taken.
      const int64_t run = DigitRunTo(cols, c - 1);
      int64_t width = (run == 4 || run == 5) ? run : kNumberWidth;
      if (width > c - 1) width = c - 1;
      PadWithZeros(cols.Take(c - width, width), width, &f.ReplyNumber);
      return;
    }
    if (c + 3 <= n && cols.At(c) == "/" && cols.At(c + 3) == "/") {
      f.MessageDate = FormatMessageDate(cols.Take(c - 2, 8));
      f.MessageTime.assign(cols.Take(c + 7, 5));
      c += 13;
      continue;
    }
    ++c;
  }
}

std::string FormatMessageDate(std::string_view yymmdd) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr",
                                            "May", "Jun", "Jul", "Aug",
                                            "Sep", "Oct", "Nov", "Dec"};
  if (yymmdd.size() != 8 || yymmdd[2] != '/' || yymmdd[5] != '/' ||
      !IsTwoDigits(yymmdd.substr(0, 2)) || !IsTwoDigits(yymmdd.substr(3, 2)) ||
      !IsTwoDigits(yymmdd.substr(6, 2)))
    return std::string(yymmdd);
  auto two = [&](size_t at) {
    return (yymmdd[at] - '0') * 10 + yymmdd[at + 1] - '0';
  };
  const int yy = two(0), month = two(3), day = two(6);
  const int year = yy < 30 ? 2000 + yy : 1900 + yy;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30,
                                  31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return std::string(yymmdd);
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  if (day > days) return std::string(yymmdd);
  return std::to_string(day) + " " + kMonths[month - 1] + " " +
         std::to_string(year);
}

}  // namespace plimber
