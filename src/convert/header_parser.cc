#include "convert/header_parser.h"

#include <cstdint>

namespace plimber {
namespace {

// The sender ID is looked for up to this column.
constexpr int64_t kLastIdColumn = 30;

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

// A reply number, or a message number past 999: a whole run of four or five
// digits, else the three characters of the layout.
int64_t NumberWidthOf(int64_t digit_run) {
  return (digit_run == 4 || digit_run == 5) ? digit_run : kNumberWidth;
}

// Appends the characters of columns first to last that are not spaces.
void AppendNonSpaces(const Columns& columns, int64_t first, int64_t last,
                     std::string* out) {
  for (int64_t c = first; c <= last; ++c)
    if (!columns.IsSpace(c)) out->append(columns.At(c));
}

// Sets *id to the 8 characters from the first column from `first` to
// kLastIdColumn that is not a space. Returns the column after them; with no
// ID within reach, the handle and subject are looked for after that reach.
int64_t TakeSenderId(const Columns& cols, int64_t first, std::string* id) {
  for (int64_t c = first; c <= kLastIdColumn; ++c) {
    if (!cols.IsSpace(c)) {
      id->assign(cols.Take(c, 8));
      return c + 8;
    }
  }
  return kLastIdColumn + 1;
}

// The subject from column `from` on: its characters other than spaces.
// A short second word of at most three characters right after the handle
// belongs to the handle, which starts at column `handle` and held
// `handle_length` characters.
void TakeSubject(const Columns& cols, int64_t from, int64_t handle,
                 int64_t handle_length, MessageFields* f) {
  const int64_t n = cols.Count();
  int64_t taken = 0;
  for (int64_t c = from; c <= n; ++c) {
    if (c - from >= 4 || taken == 0) {
      if (!cols.IsSpace(c)) {
        f->Subject.append(cols.At(c));
        ++taken;
      }
      continue;
    }
    f->Subject.append(cols.At(c));
    for (int64_t extra = 2; extra <= 3; ++extra) {
      if (cols.IsSpace(c + extra - 1)) {
        f->HandleName.assign(cols.Take(handle, handle_length + extra));
        f->Subject.clear();
        AppendNonSpaces(cols, c + extra - 1, n, &f->Subject);
        return;
      }
    }
  }
}

// The handle and the subject, from column `from` on.
void TakeHandleAndSubject(const Columns& cols, int64_t from, MessageFields* f) {
  const int64_t n = cols.Count();
  // Start of the handle.
  int64_t handle = 0;
  for (int64_t c = from; c <= n; ++c) {
    if (!cols.IsSpace(c)) {
      from = handle = c;
      break;
    }
  }
  // End of the handle's first word, its space included.
  int64_t handle_length = 0;
  for (int64_t c = from; c <= n; ++c) {
    if (cols.IsSpace(c)) {
      handle_length = c - from + 1;
      f->HandleName.assign(cols.Take(from, handle_length));
      from = c;
      break;
    }
  }
  TakeSubject(cols, from, handle, handle_length, f);
}

// Blanks between a date and its time: spaces, tabs and ideographic spaces.
bool IsBlank(const Columns& cols, const CodePage& code_page, int64_t c) {
  const std::string_view s = cols.At(c);
  return s == " " || s == "\t" || s == code_page.IdeographicSpace;
}

// Whether columns c to c + 4 hold a time of the form hh:mm.
bool IsClockTime(const Columns& cols, int64_t c) {
  return cols.IsAsciiDigit(c) && cols.IsAsciiDigit(c + 1) &&
         cols.At(c + 2) == ":" && cols.IsAsciiDigit(c + 3) &&
         cols.IsAsciiDigit(c + 4);
}

// The first column of the time of a date whose first '/' is at column c:
// the column after the date's separator, or, when blanks follow the
// separator and an hh:mm time follows them, where that time starts. Logs
// written with two blanks there would otherwise lose a digit of the time.
int64_t TimeColumn(const Columns& cols, const CodePage& code_page, int64_t c) {
  const int64_t usual = c + 7;
  int64_t t = usual;
  while (IsBlank(cols, code_page, t)) ++t;
  return t != usual && IsClockTime(cols, t) ? t : usual;
}

}  // namespace

void ParseHeaderLine(std::string_view line, const CodePage& code_page,
                     Columns* columns, MessageFields* fields) {
  MessageFields& f = *fields;
  Columns& cols = *columns;
  cols.Assign(code_page, line);
  const int64_t n = cols.Count();
  f.SenderId.clear();
  f.HandleName.clear();
  f.Subject.clear();
  // The subject is built a character at a time and is never longer than the
  // line: room for that at once spares a long line the copies of regrowing.
  f.Subject.reserve(line.size());

  // Message number: three characters from column 5, or a whole run of four
  // or five digits, so that numbers past 999 keep their own files.
  const int64_t number_width = NumberWidthOf(DigitRunFrom(cols, 5));
  PadWithZeros(cols.Take(5, number_width),
               number_width < n - 4 ? number_width : n - 4, &f.MessageNumber);

  const int64_t after_id = TakeSenderId(cols, 5 + number_width, &f.SenderId);
  TakeHandleAndSubject(cols, after_id, &f);
}

void ParseDateLine(std::string_view line, const CodePage& code_page,
                   Columns* columns, MessageFields* fields) {
  MessageFields& f = *fields;
  Columns& cols = *columns;
  cols.Assign(code_page, line);
  const int64_t n = cols.Count();
  const std::string_view reply_mark = code_page.ReplyMark;
  ReadLogDate({}, &f.MessageDate);
  ReadLogTime({}, &f.MessageTime);
  f.ReplyNumber.clear();

  int64_t c = 1;
  while (c <= n) {
    if (cols.At(c) == reply_mark) {
      // Three characters before the mark, or a whole run of four or five
      // digits; columns before column 1 do not exist and are not taken.
      int64_t width = NumberWidthOf(DigitRunTo(cols, c - 1));
      if (width > c - 1) width = c - 1;
      PadWithZeros(cols.Take(c - width, width), width, &f.ReplyNumber);
      return;
    }
    if (c + 3 <= n && cols.At(c) == "/" && cols.At(c + 3) == "/") {
      ReadLogDate(cols.Take(c - 2, 8), &f.MessageDate);
      const int64_t time = TimeColumn(cols, code_page, c);
      ReadLogTime(cols.Take(time, 5), &f.MessageTime);
      // The column right after the time is not examined either.
      c = time + 6;
      continue;
    }
    ++c;
  }
}

}  // namespace plimber
