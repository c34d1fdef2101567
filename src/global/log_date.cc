/*
 * Turns the date and time texts of a log into numbers and writes dates back out. The readers store
 * the text first and the numbers only after every check has passed, so a refused date still leaves
 * AppendDayMonthYear its text to write. The month and weekday lookups index their tables unchecked
 * and need a calendar date.
 */
#include "global/log_date.h"

#include <charconv>

namespace plimber {
namespace {

constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr",
                                        "May", "Jun", "Jul", "Aug",
                                        "Sep", "Oct", "Nov", "Dec"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of two ASCII digits at text[at]; -1 when they are not.
int TwoDigits(std::string_view text, size_t at) {
  // Reads two characters without a bounds check; both callers test the length of the text first.
  if (!IsDigit(text[at]) || !IsDigit(text[at + 1])) return -1;
  return (text[at] - '0') * 10 + text[at + 1] - '0';
}

// The month indexes the table, so it must already be known to be 1 to 12.
int DaysIn(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30,
                                  31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

void AppendNumber(int value, std::string* out) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out->append(digits, end);
}

}  // namespace

void ReadLogDate(std::string_view yymmdd, LogDate* date) {
  date->Text.assign(yymmdd);
  date->Year = date->Month = date->Day = 0;
  if (yymmdd.size() != 8 || yymmdd[2] != '/' || yymmdd[5] != '/') return;
  const int yy = TwoDigits(yymmdd, 0);
  const int month = TwoDigits(yymmdd, 3);
  const int day = TwoDigits(yymmdd, 6);
  if (yy < 0 || month < 1 || month > 12 || day < 1) return;
  const int year = yy < 30 ? 2000 + yy : 1900 + yy;
  // Comes last because it needs a valid month and the full year: "99/02/29" gives 1999, no leap
  // year, so 28 days, and is refused.
  if (day > DaysIn(month, year)) return;
  date->Year = year;
  date->Month = month;
  date->Day = day;
}

void ReadLogTime(std::string_view hhmm, LogTime* time) {
  time->Text.assign(hhmm);
  time->Hour = time->Minute = -1;
  if (hhmm.size() != 5 || hhmm[2] != ':') return;
  const int hour = TwoDigits(hhmm, 0);
  const int minute = TwoDigits(hhmm, 3);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return;
  time->Hour = hour;
  time->Minute = minute;
}

void AppendDayMonthYear(const LogDate& date, std::string* out) {
  if (!date.IsCalendarDate()) {
    out->append(date.Text);
    return;
  }
  AppendNumber(date.Day, out);
  out->push_back(' ');
  out->append(MonthAbbreviation(date.Month));
  out->push_back(' ');
  AppendNumber(date.Year, out);
}

std::string_view MonthAbbreviation(int month) { return kMonths[month - 1]; }

std::string_view DayOfWeekAbbreviation(const LogDate& date) {
  static constexpr std::string_view kDays[] = {"Sun", "Mon", "Tue", "Wed",
                                               "Thu", "Fri", "Sat"};
  static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so that a leap day shifts only the dates
  // after it. For 5 Mar 1999 the sum is 1999 + 499 - 19 + 4 + 2 + 5 = 2490, which leaves 5, "Fri".
  const int year = date.Month < 3 ? date.Year - 1 : date.Year;
  return kDays[(year + year / 4 - year / 100 + year / 400 +
                kOffsets[date.Month - 1] + date.Day) %
               7];
}

}  // namespace plimber
