#include "convert/mbox.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/program_fixture.h"
#include "testing/temp_folder.h"

namespace plimber {
namespace {

MessageFields Fields(std::string id, std::string date, std::string time) {
  MessageFields f;
  f.SenderId = std::move(id);
  f.MessageDate = std::move(date);
  f.MessageTime = std::move(time);
  return f;
}

TEST(MboxTest, QuotesFromLinesTheMboxrdWay) {
  const std::pair<std::string, std::string> cases[] = {
      {"From here\r\n", ">From here\r\n"},
      {">From here\r\n", ">>From here\r\n"},
      {">>>From \r\n", ">>>>From \r\n"},
      {"From: a header\r\n", "From: a header\r\n"},
      {"From\r\n", "From\r\n"},
      {" From here\r\n", " From here\r\n"},
      {"from here\r\n", "from here\r\n"},
      {">Fro\r\n", ">Fro\r\n"},
      {"From x", ">From x"},  // a last line without its line end
  };
  for (const auto& [line, quoted] : cases) {
    std::string mbox;
    AppendMboxMessage(Fields("ID", "", ""), "forum.example", line, &mbox);
    const size_t separator_end = mbox.find("\r\n") + 2;
    EXPECT_EQ(mbox.substr(separator_end), quoted) << line;
  }
}

TEST(MboxTest, EachMessageFollowsItsFromLine) {
  std::string mbox;
  const std::string first = "Subject: a\r\n\r\nFrom now on\r\n\r\n\r\n";
  const std::string second = "Subject: b\r\n\r\nbody\r\n\r\n\r\n";
  AppendMboxMessage(Fields("XYZ01234", "5 Mar 1999", "21:34"), "forum.example",
                    first, &mbox);
  AppendMboxMessage(Fields("", "21 Mar 2005", "9:5"), "forum.example", second,
                    &mbox);
  AppendMboxMessage(Fields("A B", "/11/04", ""), "forum.example", second,
                    &mbox);
  EXPECT_EQ(mbox,
            "From XYZ01234@forum.example Fri Mar  5 21:34:00 1999\r\n"
            "Subject: a\r\n\r\n>From now on\r\n\r\n\r\n"
            "From MAILER-DAEMON Mon Mar 21 00:00:00 2005\r\n" +
                second + "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\r\n" +
                second);
}

TEST(MboxTest, WritesTheWholeFileOrLeavesTheOldOne) {
  testing::TempFolder dir;
  testing::ProgramFixture f;
  f.P.Options.MboxPath = dir / "run.mbox";
  dir.Write("run.mbox", "old");
  f.P.Mbox = "From x\r\nnew\r\n";
  std::string error;
  ASSERT_TRUE(WriteMbox(f.P, &error)) << error;
  EXPECT_EQ(testing::ReadFileBytes(dir / "run.mbox"), "From x\r\nnew\r\n");
  EXPECT_TRUE(f.P.Mbox.empty());
  EXPECT_EQ(testing::FilesUnder(dir.Path()).size(), 1u);

  // A folder in the way: the error names the file, nothing else is left.
  f.P.Options.MboxPath = dir.Path();
  f.P.Mbox = "From x\r\n";
  EXPECT_FALSE(WriteMbox(f.P, &error));
  EXPECT_EQ(error.rfind(dir.Path() + ": ", 0), 0u) << error;
  EXPECT_EQ(testing::FilesUnder(dir.Path()).size(), 1u);

  // A folder that does not exist.
  f.P.Options.MboxPath = dir / "missing/run.mbox";
  EXPECT_FALSE(WriteMbox(f.P, &error));
  EXPECT_NE(error.find("missing/run.mbox: "), std::string::npos) << error;
  EXPECT_EQ(testing::ReadFileBytes(dir / "run.mbox"), "From x\r\nnew\r\n");
}

}  // namespace
}  // namespace plimber
