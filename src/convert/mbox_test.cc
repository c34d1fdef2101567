#include "convert/mbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "testing/log_fixture.h"
#include "testing/temp_folder.h"

namespace plimber {
namespace {

// The fields of a message from `id` whose date line gives "yy/mm/dd" and
// the time.
MessageFields Fields(std::string id, std::string_view date,
                     std::string_view time) {
  MessageFields f;
  f.SenderId = std::move(id);
  ReadLogDate(date, &f.MessageDate);
  ReadLogTime(time, &f.MessageTime);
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
    AppendMboxMessage(Fields("ID", "", ""), "forum.example", "\r\n", line,
                      &mbox);
    const size_t separator_end = mbox.find("\r\n") + 2;
    EXPECT_EQ(mbox.substr(separator_end), quoted) << line;
  }
}

TEST(MboxTest, EachMessageFollowsItsFromLine) {
  std::string mbox;
  const std::string first = "Subject: a\r\n\r\nFrom now on\r\n\r\n\r\n";
  const std::string second = "Subject: b\r\n\r\nbody\r\n\r\n\r\n";
  AppendMboxMessage(Fields("XYZ01234", "99/03/05", "21:34"), "forum.example",
                    "\r\n", first, &mbox);
  AppendMboxMessage(Fields("", "05/03/21", "9:5"), "forum.example", "\r\n",
                    second, &mbox);
  AppendMboxMessage(Fields("A B", "/11/04", ""), "forum.example", "\r\n",
                    second, &mbox);
  // A time that is no time of day is no better than none.
  AppendMboxMessage(Fields("C", "99/03/05", "25:61"), "forum.example", "\r\n",
                    second, &mbox);
  EXPECT_EQ(mbox,
            "From XYZ01234@forum.example Fri Mar  5 21:34:00 1999\r\n"
            "Subject: a\r\n\r\n>From now on\r\n\r\n\r\n"
            "From MAILER-DAEMON Mon Mar 21 00:00:00 2005\r\n" +
                second + "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\r\n" +
                second + "From C@forum.example Fri Mar  5 00:00:00 1999\r\n" +
                second);
}

TEST(MboxTest, LineEndsAreTheOnesAskedFor) {
  // The message's own lone CR and LF stay as the log held them.
  const std::string message = "Subject: a\r\n\r\nFrom x\r\nlone\rcr\nlf\r\n";
  const struct {
    std::string_view line_end;
    std::string expected;
  } cases[] = {
      {"\n",
       "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\n"
       "Subject: a\n\n>From x\nlone\rcr\nlf\n"},
      {"\r\n",
       "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\r\n"
       "Subject: a\r\n\r\n>From x\r\nlone\rcr\nlf\r\n"},
  };
  for (const auto& c : cases) {
    std::string mbox;
    AppendMboxMessage(MessageFields(), "forum.example", c.line_end, message,
                      &mbox);
    EXPECT_EQ(mbox, c.expected) << c.line_end.size();
  }
}

// Streams two messages through an mbox file at `path`; the failures are
// left in *failures.
void StreamTwoMessages(std::vector<Failure>* failures,
                       const std::string& path) {
  failures->clear();
  MboxSink mbox(path, "forum.example", "\r\n");
  testing::Feed(mbox, {"Subject: a\r\n\r\nnew\r\n", "Subject: b\r\n"},
                failures);
}

TEST(MboxTest, ReplacesTheFileOnlyOnceItIsComplete) {
  testing::TempFolder dir;
  std::vector<Failure> reported;
  dir.Write("run.mbox", "old");
  StreamTwoMessages(&reported, dir / "run.mbox");
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(testing::ReadFileBytes(dir / "run.mbox"),
            "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\r\n"
            "Subject: a\r\n\r\nnew\r\n"
            "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\r\nSubject: b\r\n");
  EXPECT_EQ(testing::FilesUnder(dir.Path()).size(), 1u);

  const struct {
    const char* what;
    std::string path;
  } failures[] = {
      {"a folder in the way", dir / "sub"},
      {"a folder that does not exist", dir / "missing/run.mbox"},
  };
  std::filesystem::create_directory(testing::FsPath(dir / "sub"));
  for (const auto& c : failures) {
    StreamTwoMessages(&reported, c.path);
    ASSERT_EQ(reported.size(), 1u) << c.what;
    EXPECT_EQ(reported[0].Path, c.path) << c.what;
    EXPECT_EQ(reported[0].What, Step::kWritingOutput) << c.what;
    EXPECT_EQ(reported[0].Output, kMboxKind) << c.what;
    // Nothing is left behind, and the earlier file is as it was.
    EXPECT_EQ(testing::FilesUnder(dir.Path()).size(), 1u) << c.what;
    EXPECT_TRUE(testing::ReadFileBytes(dir / "run.mbox").ends_with("b\r\n"));
  }
}

}  // namespace
}  // namespace plimber
