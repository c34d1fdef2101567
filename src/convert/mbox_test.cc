/*
 * Checks mbox output at two levels. The format tests build text in memory with AppendMboxMessage
 * and look at the envelope line, the quoting and the line ends; the file tests drive an MboxSink
 * in a temporary folder and compare the bytes and the number of files it leaves. The sink is taken
 * through Start, StartLog, Add, the part's Finish, LogDone and the sink's Finish, either by
 * testing::Feed or, where two logs overlap, step by step. Expected texts are written out or built
 * here, without the code under test.
 */
#include "convert/mbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "testing/log_fixture.h"
#include "testing/temp_folder.h"

namespace plimber {
namespace {

// A line gains one ">" exactly when it is any number of ">" followed by "From " with its blank, so
// "From:" and a bare "From" stay. Since already quoted lines gain one too, a reader gets the
// original back by taking one off.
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
    AppendMboxMessage("\r\n", line, &mbox);
    // The envelope line ends at the first CR LF, so what follows it is the quoted message alone.
    const size_t separator_end = mbox.find("\r\n") + 2;
    EXPECT_EQ(mbox.substr(separator_end), quoted) << line;
  }
}

TEST(MboxTest, EachMessageFollowsItsFromLine) {
  // The From line says what the message's own From and Date fields say.
  const struct {
    // Each case is a header that goes through HeaderField: an address that is empty before the "@"
    // or begins with a quotation mark gives MAILER-DAEMON. "9:5:00" has no colon after its first
    // five characters, so the time is never read and midnight stands in; a day below 10 is padded
    // to two columns, "Mar  5".
    const char* what;
    std::string head;
    std::string from_line;
  } cases[] = {
      {"an address and a date",
       "From: a  <XYZ01234@forum.example>\r\n"
       "Date: 5 Mar 1999 21:34:00 +0900\r\n",
       "From XYZ01234@forum.example Fri Mar  5 21:34:00 1999\r\n"},
      {"no ID, a time that is no time",
       "From:  <@forum.example>\r\nDate: 21 Mar 2005 9:5:00 +0900\r\n",
       "From MAILER-DAEMON Mon Mar 21 00:00:00 2005\r\n"},
      {"an ID with a blank, no date",
       "From: x <\"A B\"@forum.example>\r\n"
       "Date: /11/04 :00 +0900\r\n",
       "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\r\n"},
      {"a time that is no time of day is no better than none",
       "From: c <C@forum.example>\r\nDate: 5 Mar 1999 25:61:00 +0900\r\n",
       "From C@forum.example Fri Mar  5 00:00:00 1999\r\n"},
      {"a folded From, the Date further down",
       "From: =?CP932?B?gtyCqw==?=\r\n =?CP932?B?gtyCqw==?=\r\n"
       " <unknown@forum.example>\r\nSubject: Date: 1 Jan 2000 10:00\r\n"
       "Message-Id: <1.x@forum.example>\r\n"
       "Date: 31 Dec 1999 23:59:00 +0900\r\n",
       "From unknown@forum.example Fri Dec 31 23:59:00 1999\r\n"},
      {"fields only in the body count for nothing",
       "Subject: s\r\n\r\nFrom: a <A@forum.example>\r\n"
       "Date: 1 Jan 2000 10:00:00 +0900\r\n",
       "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\r\n"},
  };
  for (const auto& c : cases) {
    // The blank line added here ends the header, except in the last case, which holds its own and
    // so has both fields in the body.
    const std::string message = c.head + "\r\nbody\r\n\r\n\r\n";
    std::string mbox;
    AppendMboxMessage("\r\n", message, &mbox);
    EXPECT_EQ(mbox.substr(0, mbox.find("\r\n") + 2), c.from_line) << c.what;
  }
  // AppendMboxMessage adds to the string without clearing it. It puts no blank line of its own
  // between messages: those before the second envelope line are the ones that end the first
  // message.
  std::string mbox;
  const std::string first = "Subject: a\r\n\r\nFrom now on\r\n\r\n\r\n";
  const std::string second = "Subject: b\r\n\r\nbody\r\n\r\n\r\n";
  AppendMboxMessage("\r\n", first, &mbox);
  AppendMboxMessage("\r\n", second, &mbox);
  EXPECT_EQ(mbox,
            "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\r\n"
            "Subject: a\r\n\r\n>From now on\r\n\r\n\r\n"
            "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\r\n" +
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
    AppendMboxMessage(c.line_end, message, &mbox);
    EXPECT_EQ(mbox, c.expected) << c.line_end.size();
  }
}

// Streams two messages through an mbox file at `path`; the failures are
// left in *failures.
void StreamTwoMessages(std::vector<Failure>* failures,
                       const std::string& path) {
  failures->clear();
  // The sink lives only as long as this call, so callers look at the folder after its destructor
  // has run.
  MboxSink mbox(path, "\r\n");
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
  // Only the mbox itself is left; the temporary file beside it is gone.
  EXPECT_EQ(testing::FilesUnder(dir.Path()).size(), 1u);

  const struct {
    const char* what;
    std::string path;
  } failures[] = {
      {"a folder in the way", dir / "sub"},
      {"a folder that does not exist", dir / "missing/run.mbox"},
  };
  // An empty folder adds nothing to FilesUnder, which lists files, so the count below stays at
  // one.
  std::filesystem::create_directory(testing::FsPath(dir / "sub"));
  for (const auto& c : failures) {
    StreamTwoMessages(&reported, c.path);
    // Two messages are fed, yet one failure is told. The assertion stops the test before
    // reported[0] is read from an empty vector.
    ASSERT_EQ(reported.size(), 1u) << c.what;
    EXPECT_EQ(reported[0].Path, c.path) << c.what;
    EXPECT_EQ(reported[0].What, Step::kWritingOutput) << c.what;
    EXPECT_EQ(reported[0].Output, kMboxKind) << c.what;
    // Nothing is left behind, and the earlier file is as it was.
    EXPECT_EQ(testing::FilesUnder(dir.Path()).size(), 1u) << c.what;
    // "Subject: b" ended the file of the successful run above.
    EXPECT_TRUE(testing::ReadFileBytes(dir / "run.mbox").ends_with("b\r\n"));
  }
}

TEST(MboxTest, ALogConvertedEarlyWaitsForItsTurnBeyondWhatMemoryKeeps) {
  // Log 1 gives more than is kept in memory before log 0 has begun, and
  // more once its turn has come; the mbox holds log 0's messages, then log
  // 1's, each whole, and no spill file is left.
  testing::TempFolder dir;
  std::vector<Failure> failures;
  const std::string path = dir / "run.mbox";
  MboxSink mbox(path, "\n");
  mbox.Start(&failures);
  // The index, 0 or 1, gives a log's place in the mbox, whatever the order in which the parts are
  // started.
  const SinkLog first{0, "a.log", "a", &ShiftJis()};
  const SinkLog second{1, "b.log", "b", &ShiftJis()};
  std::unique_ptr<LogSink> early = mbox.StartLog(second, &failures);
  // Every text holds one line that begins with "From ", so that quoting is checked on the spilled
  // path as well.
  const auto text = [](char c, size_t n) {
    return "Subject: " + std::string(1, c) + "\r\n\r\n" + std::string(n, c) +
           "\r\nFrom " + std::to_string(n) + "\r\n";
  };
  std::string expected_early, expected_first, expected_late;
  const std::string from_line = "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\n";
  const auto add = [&](LogSink& part, const std::string& t, std::string* mb) {
    MessageFields fields;
    testing::FixedMessage message(std::move(fields), t);
    part.Add(message);
    std::string quoted = t;
    // This must come before the loop, which removes the CR LF it searches for. The 7 bytes are CR
    // LF and "From ".
    quoted.replace(quoted.find("\r\nFrom "), 7, "\n>From ");
    for (size_t at; (at = quoted.find("\r\n")) != std::string::npos;)
      quoted.replace(at, 2, "\n");
    *mb += from_line + quoted;
  };
  // n counts body bytes alone, so the loop hands over at least three times kKeptInMemory while log
  // 0 has not begun.
  for (size_t n = 0; n < 3 * OrderedSink::kKeptInMemory;)
    add(*early, text('b', 70000 + n % 7), &expected_early), n += 70000;
  {
    std::unique_ptr<LogSink> part = mbox.StartLog(first, &failures);
    add(*part, text('a', 10), &expected_first);
    add(*part, text('a', 200000), &expected_first);
    LogReport report;
    part->Finish(report);
  }
  // Log 0 is over, which makes it log 1's turn; the message added next comes after the ones that
  // waited.
  mbox.LogDone(0, &failures);
  add(*early, text('c', 5), &expected_late);
  LogReport report;
  early->Finish(report);
  early.reset();
  mbox.LogDone(1, &failures);
  mbox.Finish(/*commit=*/true, &failures);
  EXPECT_TRUE(failures.empty());
  const std::string written = testing::ReadFileBytes(path);
  // Compared with == inside EXPECT_TRUE so that a mismatch prints the size, not the whole of both
  // texts.
  EXPECT_TRUE(written == expected_first + expected_early + expected_late)
      << written.size();
  EXPECT_EQ(testing::FilesUnder(dir.Path()).size(), 1u);
}

}  // namespace
}  // namespace plimber
