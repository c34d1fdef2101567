/*
 * Runs tables of texts through the readers and checks that the text is kept either way, while the
 * numbers appear only for real dates and times. Dates are checked through what is written from
 * them, times through the fields themselves.
 */
#include "global/log_date.h"

#include <gtest/gtest.h>

#include <string>

namespace plimber {
namespace {

// The cases sit on the edges: both sides of the century split at 29 and 30, leap days, a month or
// day of zero, and texts of the wrong length or with other separators.
TEST(LogDateTest, CalendarDatesAndTextAsItStands) {
  const struct {
    const char* text;
    const char* written;  // as AppendDayMonthYear writes it
    const char* weekday;  // empty: no calendar date
  } cases[] = {
      {"99/03/05", "5 Mar 1999", "Fri"},
      {"00/01/01", "1 Jan 2000", "Sat"},
      {"29/12/31", "31 Dec 2029", "Mon"},
      {"30/01/01", "1 Jan 1930", "Wed"},
      {"00/02/29", "29 Feb 2000", "Tue"},  // 2000 is a leap year
      {"04/02/29", "29 Feb 2004", "Sun"},
      {"99/02/29", "99/02/29", ""},
      {"99/04/31", "99/04/31", ""},
      {"99/13/01", "99/13/01", ""},
      {"99/00/10", "99/00/10", ""},
      {"99/01/00", "99/01/00", ""},
      {"ab/cd/ef", "ab/cd/ef", ""},
      {"99-03-05", "99-03-05", ""},
      {"/11/04", "/11/04", ""},
      {"99/03/051", "99/03/051", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    LogDate date;
    ReadLogDate("12/12/12", &date);  // a date read before is replaced
    ReadLogDate(c.text, &date);
    std::string written;
    AppendDayMonthYear(date, &written);
    EXPECT_EQ(written, c.written) << c.text;
    EXPECT_EQ(date.Text, c.text) << c.text;
    EXPECT_EQ(date.IsCalendarDate(), *c.weekday != '\0') << c.text;
    if (date.IsCalendarDate()) {
      EXPECT_EQ(DayOfWeekAbbreviation(date), c.weekday) << c.text;
      // The month is the three letters after the first space: in "5 Mar 1999" the space is at 1,
      // so they start at 2.
      EXPECT_EQ(MonthAbbreviation(date.Month),
                written.substr(written.find(' ') + 1, 3))
          << c.text;
    }
  }
}

TEST(LogTimeTest, TimesOfDayOnly) {
  const struct {
    const char* text;
    int hour, minute;  // -1: no time of day
  } cases[] = {
      {"21:34", 21, 34}, {"00:00", 0, 0},   {"23:59", 23, 59},
      {"24:00", -1, -1}, {"12:60", -1, -1}, {"12:3", -1, -1},
      {"1a:bc", -1, -1}, {"12.34", -1, -1}, {"12:345", -1, -1},
      {"", -1, -1},
  };
  for (const auto& c : cases) {
    LogTime time;
    // Leaves 10 and 0 in the fields, so a refused text passes only if the second read sets both
    // back to -1.
    ReadLogTime("10:00", &time);
    ReadLogTime(c.text, &time);
    EXPECT_EQ(time.Text, c.text);
    EXPECT_EQ(time.IsTimeOfDay(), c.hour >= 0) << c.text;
    EXPECT_EQ(time.Hour, c.hour) << c.text;
    EXPECT_EQ(time.Minute, c.minute) << c.text;
  }
}

}  // namespace
}  // namespace plimber
