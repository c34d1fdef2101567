/*
 * Checks both header parsers against tables of lines written in UTF-8. Each line is converted to
 * Shift_JIS, loaded through a log buffer and taken back as the parser would meet it, then parsed.
 * Expected texts are converted the same way, so fields are compared as Shift_JIS bytes. Fields
 * hold old values before a parse, which shows whether the parser resets what a line does not
 * supply.
 */
#include "convert/header_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/log_fixture.h"
#include "testing/sjis.h"

namespace plimber {
namespace {

using testing::Sjis;

// A header line and the fields expected from it. The number is in its zero-padded form, and a
// handle keeps the space that ended its first word.
struct HeaderCase {
  const char* what;
  std::string line;  // UTF-8, turned into Shift_JIS
  std::string number, id, handle, subject;
};

// The line as the log buffer holds it, ideographic spaces of a header line
// folded.
std::string Loaded(const std::string& line_utf8) {
  testing::LogFixture f;
  f.Load(Sjis(line_utf8));
  // Copied into a string of its own, because the fixture is destroyed on return.
  return std::string(f.Work.Log.Line(1));
}

void ExpectHeader(const HeaderCase& c) {
  Columns columns;
  MessageFields fields;
  // A line without an ID, handle or subject must leave these empty, not "stale".
  fields.SenderId = fields.HandleName = fields.Subject = "stale";
  ParseHeaderLine(Loaded(c.line), ShiftJis(), &columns, &fields);
  EXPECT_EQ(fields.MessageNumber, Sjis(c.number)) << c.what;
  EXPECT_EQ(fields.SenderId, Sjis(c.id)) << c.what;
  EXPECT_EQ(fields.HandleName, Sjis(c.handle)) << c.what;
  EXPECT_EQ(fields.Subject, Sjis(c.subject)) << c.what;
}

TEST(ParseHeaderLineTest, WorkedExamplesAndEdges) {
  // A handle needs a space after it: in "No. 042 ABC01234 Zelk" none follows, so the handle is
  // empty and "Zelk" becomes the subject. With 123456 the digit run is six, so the number is 123
  // and the ID search starts at column 8, giving "456 ABC0"; the handle then starts at "1234".
  const HeaderCase cases[] = {
      {"plain header", "No. 042 ABC01234  Zelk  Meeting notes", "00042",
       "ABC01234", "Zelk ", "Meetingnotes"},
      {"one-character second word", "No. 042 ABC01234  Zelk Q  Meeting notes",
       "00042", "ABC01234", "Zelk Q ", "Meetingnotes"},
      {"Japanese handle", "No. 042 ABC01234  波野 凪  週末の 集まり", "00042",
       "ABC01234", "波野 凪 ", "週末の集まり"},
      {"no ID or handle", "No. 042  ", "00042", "", "", ""},
      {"handle ends the line", "No. 042 ABC01234 Zelk", "00042", "ABC01234", "",
       "Zelk"},
      {"line ends within the ID", "No. 042 ABC0", "00042", "ABC0", "", ""},
      {"only spaces after the ID", "No. 042 ABC01234   ", "00042", "ABC01234",
       " ", ""},
      {"ID found in column 18", "No. 042          ABC01234 Zelk  x", "00042",
       "ABC01234", "Zelk ", "x"},
      {"a letter in column 6", "No. 1a2 ABC01234  Zelk  x", "001a2", "ABC01234",
       "Zelk ", "x"},
      {"worked example of the log", "No. 123 XYZ01234  bluebird  Minutes",
       "00123", "XYZ01234", "bluebird ", "Minutes"},
      {"ideographic spaces separate like spaces",
       "No. 042　ABC01234　Zelk　　Meeting　notes", "00042", "ABC01234",
       "Zelk ", "Meetingnotes"},
      {"four-digit number", "No. 1234 ABC01234 Zelk  Hello", "01234",
       "ABC01234", "Zelk ", "Hello"},
      {"five-digit number", "No. 12345 ABC01234 Zelk  Hello", "12345",
       "ABC01234", "Zelk ", "Hello"},
      {"four digits right before the ID", "No. 1234ABC01234 Zelk  Hi", "01234",
       "ABC01234", "Zelk ", "Hi"},
      {"six digits take the first three", "No. 123456 ABC01234 Zelk  Hello",
       "00123", "456 ABC0", "1234 Zel", "Hello"},
      {"no ID within reach: handle and subject after column 30",
       "No. 042                              Zelk  x", "00042", "", "Zelk ",
       "x"},
  };
  for (const auto& c : cases) ExpectHeader(c);
}

// The text after the ID and its spaces decides how the handle and subject
// divide; a short second word belongs to the handle.
TEST(ParseHeaderLineTest, ShortWordRule) {
  // "Zelk " is five columns long. For "Zelk Qo  Meeting notes" the parser takes Q, then at o finds
  // a space in the next column, so the handle grows by two to "Zelk Qo". In "Zelk Q Meeting notes"
  // no space turns up close enough, and the columns tested on the way were copied as they stand,
  // which is why the subject keeps the space in "Q Meetingnotes". A line's end does not count as a
  // space: "Zelk Qo" and "Zelk Qo " divide differently.
  const struct {
    const char* rest;
    const char* handle;
    const char* subject;
  } cases[] = {
      {"Zelk  Meeting notes", "Zelk ", "Meetingnotes"},
      {"Zelk Q  Meeting notes", "Zelk Q ", "Meetingnotes"},
      {"Zelk Qo  Meeting notes", "Zelk Qo", "Meetingnotes"},
      {"Zelk Qor  Meeting notes", "Zelk Qor", "Meetingnotes"},
      {"Zelk Qorx  Meeting notes", "Zelk Qor", "Meetingnotes"},
      {"Zelk Quartz  Meeting notes", "Zelk ", "QuartzMeetingnotes"},
      {"Zelk Q Meeting notes", "Zelk ", "Q Meetingnotes"},
      {"Zelk Q R  Meeting", "Zelk Q R", "Meeting"},
      {"Zelk Re: hello", "Zelk Re:", "hello"},
      {"Zelk  Re: hello", "Zelk  Re", "hello"},
      {"Zelk  Ab cd", "Zelk  A", "cd"},
      {"Zelk Qo", "Zelk ", "Qo"},
      {"Zelk Qo ", "Zelk Qo", ""},
      {"Zelk", "", "Zelk"},
      {"   ", " ", ""},
  };
  for (const auto& c : cases) {
    // The prefix fixes the number and ID and puts the rest at column 19. When the rest is only
    // spaces, the handle is the single space at column 17, right after the ID.
    ExpectHeader({c.rest, std::string("No. 042 ABC01234  ") + c.rest, "00042",
                  "ABC01234", c.handle, c.subject});
  }
}

// A date line and what it should give: the date as day, month and year, the time as its text, and
// the padded reply number.
struct DateCase {
  std::string line;  // UTF-8, turned into Shift_JIS
  std::string date, time, reply;
};

TEST(ParseDateLineTest, DateTimeAndReply) {
  // The scan stops at the reply mark, so a date after "017へ" is not read, while a second date
  // before any mark replaces the first. After a time the scan skips one more column: in "12:34へ"
  // the mark falls there and gives no reply, but in "12:34 へ" it is seen, and the three characters
  // before it, "34 ", are padded to "0034 ". Widths count characters, not bytes: "ソ12" is three
  // characters, so two zeros go before it.
  const DateCase cases[] = {
      {"99/11/04 12:34", "4 Nov 1999", "12:34", ""},
      {"99/11/04 12:34 017へ", "4 Nov 1999", "12:34", "00017"},
      {"017へ 99/11/04 12:34", "", "", "00017"},
      {"99/03/05 21:34 120へ", "5 Mar 1999", "21:34", "00120"},
      {"99/11/04", "4 Nov 1999", "", ""},
      {"99/11/04 12:3", "4 Nov 1999", "12:3", ""},
      {"99/11/04 12:34へ", "4 Nov 1999", "12:34", ""},
      {"99/11/04 12:34 へ", "4 Nov 1999", "12:34", "0034 "},
      {"99/11/04 12:34 00/01/02 23:59", "2 Jan 2000", "23:59", ""},
      {"99／11／04 12:34", "", "", ""},
      {"29/12/31 00:00", "31 Dec 2029", "00:00", ""},
      {"30/01/01 00:00", "1 Jan 1930", "00:00", ""},
      {"05/03/21 08:00", "21 Mar 2005", "08:00", ""},
      {"no date here: at all", "", "", ""},
      // Columns before column 1 do not exist.
      {"7へ", "", "", "00007"},
      {"へ", "", "", "00000"},
      {"/11/04 12:34", "/11/04", "12:34", ""},
      {"1/11/04 12:34", "1/11/04", "12:34", ""},
      // Not a calendar date: the eight characters as they stand.
      {"ab/cd/ef 12:34", "ab/cd/ef", "12:34", ""},
      {"99/02/29 10:00", "99/02/29", "10:00", ""},
      {"00/02/29 10:00", "29 Feb 2000", "10:00", ""},
      {"99/13/01 10:00", "99/13/01", "10:00", ""},
      {"99/04/31 10:00", "99/04/31", "10:00", ""},
      {"99/00/10 10:00", "99/00/10", "10:00", ""},
      // Reply numbers past 999 keep all their digits.
      {"99/11/04 12:34 1234へ", "4 Nov 1999", "12:34", "01234"},
      {"99/11/04 12:34 12345へ", "4 Nov 1999", "12:34", "12345"},
      {"99/11/04 12:34 123456へ", "4 Nov 1999", "12:34", "00456"},
      {"99/11/04 12:34 ソ12へ", "4 Nov 1999", "12:34", "00ソ12"},
      // Blanks after the separator: the time is where they end, when an
      // hh:mm starts there; else the five characters after the separator.
      {"99/01/25  08:29", "25 Jan 1999", "08:29", ""},
      {"99/01/25  08:29 001へ", "25 Jan 1999", "08:29", "00001"},
      {"99/01/25    23:59 12へ", "25 Jan 1999", "23:59", "00 12"},
      {"99/01/25 \t08:29", "25 Jan 1999", "08:29", ""},
      {"99/01/25 　08:29", "25 Jan 1999", "08:29", ""},
      {"99/01/25  08:29へ", "25 Jan 1999", "08:29", ""},
      {"99/01/25  08:29 へ", "25 Jan 1999", "08:29", "0029 "},
      {"99/01/25  8:29", "25 Jan 1999", " 8:29", ""},
      {"99/01/25  0829", "25 Jan 1999", " 0829", ""},
      {"99/01/25  x08:29", "25 Jan 1999", " x08:", ""},
      {"99/01/25  ", "25 Jan 1999", " ", ""},
      {"99/01/25 12:34", "25 Jan 1999", "12:34", ""},
      {"99/01/25x 12:34", "25 Jan 1999", "12:34", ""},
  };
  for (const auto& c : cases) {
    Columns columns;
    MessageFields fields;
    // A valid date and time are put in first, so a line without them passes only if the parser
    // empties both.
    ReadLogDate("99/01/01", &fields.MessageDate);
    ReadLogTime("10:00", &fields.MessageTime);
    fields.ReplyNumber = "stale";
    ParseDateLine(Loaded(c.line), ShiftJis(), &columns, &fields);
    std::string date;
    // Writing the date out checks the values read, century included: year 29 must come out as 2029
    // and 30 as 1930.
    AppendDayMonthYear(fields.MessageDate, &date);
    EXPECT_EQ(date, Sjis(c.date)) << c.line;
    // The time is compared as text, so characters that form no time of day, such as " 8:29", are
    // checked too.
    EXPECT_EQ(fields.MessageTime.Text, Sjis(c.time)) << c.line;
    EXPECT_EQ(fields.ReplyNumber, Sjis(c.reply)) << c.line;
  }
}

}  // namespace
}  // namespace plimber
