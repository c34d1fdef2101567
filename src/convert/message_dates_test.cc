#include "convert/message_dates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/header_parser.h"
#include "testing/log_fixture.h"

namespace plimber {
namespace {

// The date each message of `log` goes out with, in log order, as
// "yy/mm/dd HH:MM" of the date line it comes from; "" for none.
std::vector<std::string> DatesOf(const std::string& log) {
  testing::LogFixture f;
  f.Load(log);
  LogBuffer& buffer = f.Work.Log;
  // Every header is confirmed: the cases have a date line after each.
  MessageDates dates;
  dates.Clear();
  std::vector<std::string> out;
  Columns columns;
  MessageFields fields;
  for (size_t line = 1; line <= buffer.LineCount(); ++line) {
    if (buffer.Flag(line) == 0) continue;
    ParseDateLine(buffer.Line(line + 1), ShiftJis(), &columns, &fields);
    const BorrowedDate date =
        dates.DateOf(fields, buffer, line + 2, ShiftJis());
    EXPECT_EQ(date.Date == nullptr, date.Time == nullptr);
    out.push_back(
        date.Date == nullptr ? "" : date.Date->Text + " " + date.Time->Text);
    ++line;
  }
  return out;
}

std::string Message(const std::string& date_line) {
  return "No. 001 AAA00001  a  s\r\n" + date_line + "\r\nbody\r\n";
}

TEST(MessageDatesTest, AMessageWithoutARealDateBorrowsTheNearest) {
  const std::string a = "99/03/01 10:00", b = "99/03/02 11:30",
                    c = "00/01/01 00:05";
  const std::string bad[] = {"99/13/40 25:70", "/:", "99/03/01 24:00",
                             "99/02/30 10:00", "99/03/01 10:0"};
  const struct {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> dates;
  } cases[] = {
      {"each its own", {a, b, c}, {a, b, c}},
      {"the nearest before", {a, bad[0], b, bad[1], bad[2]}, {a, a, b, b, b}},
      {"before the first real one: the first after",
       {bad[0], bad[3], a, bad[4], c},
       {a, a, a, a, c}},
      {"a log without a real date has none", {bad[0], bad[1]}, {"", ""}},
      {"a log of one message without", {bad[4]}, {""}},
  };
  for (const auto& c : cases) {
    std::string log = "banner\r\n";
    for (const std::string& line : c.lines) log += Message(line);
    EXPECT_EQ(DatesOf(log), c.dates) << c.what;
  }
}

TEST(MessageDatesTest, TheLookAheadWalksAsTheMessagesDo) {
  // A date line that is a header line itself belongs to the message above
  // and is no message of its own; a rejected header is body text.
  const std::string log =
      "No. 001 AAA00001  a  s\r\n99/13/40 25:70\r\n"
      "No. 002 AAA00001  b  s\r\nNo. 003 AAA00001  c  s 99/04/04 04:04\r\n"
      "body\r\n"
      "No. 004 no date line follows\r\nbody\r\n"
      "No. 005 AAA00001  d  s\r\n99/05/05 05:05\r\n";
  testing::LogFixture f;
  f.Load(log);
  // As the confirmation leaves them: 001, 002 and 005 open messages.
  LogBuffer& buffer = f.Work.Log;
  buffer.HeaderFlags[7] = false;
  MessageDates dates;
  Columns columns;
  MessageFields fields;
  ParseDateLine(buffer.Line(2), ShiftJis(), &columns, &fields);
  const BorrowedDate first = dates.DateOf(fields, buffer, 3, ShiftJis());
  ASSERT_NE(first.Date, nullptr);
  // 002's date line is 003's header, which holds a real date.
  EXPECT_EQ(first.Date->Text, "99/04/04");
  EXPECT_EQ(first.Time->Text, "04:04");
}

}  // namespace
}  // namespace plimber
