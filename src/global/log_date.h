// When a message was written, as the date line below its header gives it:
// read once (ParseDateLine) and written by every layout from the same
// values, each in its own form.
#ifndef PLIMBER_GLOBAL_LOG_DATE_H_
#define PLIMBER_GLOBAL_LOG_DATE_H_

#include <string>
#include <string_view>

namespace plimber {

// The date's eight characters and, when they are one, the calendar date.
struct LogDate {
  std::string Text;  // as the line holds them; empty when it gives no date
  int Year = 0;
  int Month = 0;  // 1 to 12; 0 when Text is no calendar date
  int Day = 0;

  bool IsCalendarDate() const { return Month != 0; }
};

// The five characters after the date and, when they are one, the time of day.
struct LogTime {
  std::string Text;  // as the line holds them (fewer where the line ends)
  int Hour = -1;     // 0 to 23; -1 when Text is no time of day
  int Minute = -1;

  bool IsTimeOfDay() const { return Hour >= 0; }
};

// Sets *date from "yy/mm/dd", years 00 to 29 being 2000 to 2029 and 30 to
// 99 being 1930 to 1999. Any other text, or a day the month does not have,
// is kept as it stands and is no calendar date.
void ReadLogDate(std::string_view yymmdd, LogDate* date);

// Sets *time from "HH:MM"; anything else is kept as it stands and is no time
// of day.
void ReadLogTime(std::string_view hhmm, LogTime* time);

// Appends "d mmm yyyy" ("5 Mar 1999") for a calendar date, else the date's
// text as it stands.
void AppendDayMonthYear(const LogDate& date, std::string* out);

// "Jan" to "Dec" for the months 1 to 12.
std::string_view MonthAbbreviation(int month);

// "Sun" to "Sat": the day of the week of a calendar date.
std::string_view DayOfWeekAbbreviation(const LogDate& date);

}  // namespace plimber

#endif  // PLIMBER_GLOBAL_LOG_DATE_H_
