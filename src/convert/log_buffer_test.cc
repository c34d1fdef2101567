#include "convert/log_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/log_fixture.h"
#include "testing/sjis.h"

namespace plimber {
namespace {

using testing::Sjis;

std::vector<std::string> LinesOf(const LogBuffer& log) {
  std::vector<std::string> lines;
  for (size_t i = 1; i <= log.LineCount(); ++i) lines.emplace_back(log.Line(i));
  return lines;
}

TEST(SplitLinesTest, EveryLineEndAndTheLastLineWithoutOne) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty file", "", {}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"lone LF, no end on the last line", "a\nb", {"a", "b"}},
      {"lone CR", "a\rb\r", {"a", "b"}},
      {"empty line kept", "a\r\n\r\nb", {"a", "", "b"}},
      {"a single line end", "\r\n", {""}},
      {"LF then CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"LF lines, then CR lines, then CR LF",
       "a\nb\nc\rd\re\r\nf\ng",
       {"a", "b", "c", "d", "e", "f", "g"}},
      {"a line reading eof is text", "a\r\neof\r\nb\r\n", {"a", "eof", "b"}},
      {"NUL bytes are text",
       std::string("a\0b\r\n", 5),
       {std::string("a\0b", 3)}},
  };
  for (const auto& c : cases) {
    testing::LogFixture f;
    f.Load(c.bytes);
    const LogBuffer& log = f.Work.Log;
    EXPECT_EQ(LinesOf(log), c.lines) << c.what;
    EXPECT_EQ(log.Line(0), "") << c.what;
    EXPECT_EQ(log.HeaderFlags.size(), log.LineCount() + 1) << c.what;
  }
}

// Lines are found from where every 64th line begins and from the line found
// last; every order of asking must give each line as it stands, folded
// header lines too, and the lines after them.
TEST(SplitLinesTest, AnyLineInAnyOrder) {
  const char* const ends[] = {"\r\n", "\n", "\r"};
  std::string bytes;
  std::vector<std::string> lines;
  for (int i = 0; i < 300; ++i) {
    std::string line, as_read;
    if (i % 7 == 3) {
      as_read = Sjis("No. 042　AB　C") + std::to_string(i);
      line = "No. 042 AB C" + std::to_string(i);
    } else if (i % 5 != 1) {
      as_read = line = std::string(static_cast<size_t>(i % 4), 'x');
    }
    bytes += as_read + ends[i % 3];
    lines.push_back(line);
  }
  testing::LogFixture f;
  f.Load(bytes);
  const LogBuffer& log = f.Work.Log;
  ASSERT_EQ(LinesOf(log), lines);
  std::vector<size_t> orders[3];
  for (size_t i = lines.size(); i >= 1; --i) orders[0].push_back(i);
  for (size_t i = 1; i <= lines.size(); i += 97) orders[1].push_back(i);
  for (size_t i = 0; i < lines.size(); ++i)
    orders[2].push_back(1 + (i * 131) % lines.size());
  for (const auto& order : orders) {
    for (size_t i : order) EXPECT_EQ(log.Line(i), lines[i - 1]) << i;
  }
  EXPECT_EQ(log.Line(lines.size() + 1), "");
}

TEST(IsHeaderLineTest, FlagsHeaderLinesOnly) {
  const struct {
    const char* line;  // UTF-8, turned into Shift_JIS
    bool header;
  } cases[] = {
      {"No. 042 ABC", true},    {"No. 042 A", true},  // nine characters
      {"No. 042 ", false},                            // eight
      {"No. 0x2 abc", true},     // column 6 is not looked at
      {"No. 0ソ2 abc", true},    // nor when it is a double-byte one
      {"No.　042 ABCD", false},  // ideographic space in column 4
      {"No. ０42 ABCD", false},  // full-width digit in column 5
      {"No. 04２ ABCD", false},  // and in column 7
      {"No. x42 ABCD", false},  {"No. 04x ABCD", false},
      {"no. 042 ABCD", false},  {"No.042 ABCDE", false},
      {" No. 042 ABC", false},  {"No. 1234 ABCD", true},
  };
  for (const auto& c : cases) {
    testing::LogFixture f;
    const size_t headers = f.Load(Sjis(c.line));
    EXPECT_EQ(f.Work.Log.HeaderFlags[1], c.header ? 1 : 0) << c.line;
    EXPECT_EQ(headers, c.header ? 1u : 0u) << c.line;
  }
}

TEST(IsHeaderLineTest, FoldsIdeographicSpacesOfHeaderLinesOnly) {
  testing::LogFixture f;
  f.Load(
      Sjis("No. 042　ABC01234　　波野　凪\r\n99/11/04　12:34\r\n日　本\r\n"));
  EXPECT_EQ(f.Work.Log.Line(1), Sjis("No. 042 ABC01234  波野 凪"));
  EXPECT_EQ(f.Work.Log.Line(2), Sjis("99/11/04　12:34"));
  EXPECT_EQ(f.Work.Log.Line(3), Sjis("日　本"));
}

TEST(IsHeaderLineTest, KeepsTrailBytesThatLookLikeSpaces) {
  // 0x81 0x40 is the ideographic space only where 0x81 starts a character:
  // here 0x83 0x81 is one character and 0x40 is "@".
  testing::LogFixture f;
  f.Load("No. 042 \x83\x81\x40x");
  EXPECT_EQ(f.Work.Log.Line(1), "No. 042 \x83\x81\x40x");
}

}  // namespace
}  // namespace plimber
