// The HTML archive: its texts (conversion with visible replacements and
// every kind of escaping), the orders of a log's messages, and the archive
// as a whole: what it writes, that nothing of a log becomes markup, and
// that it replaces its folder only whole and only when that is an archive.
#include "convert/html_archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "convert/html_text.h"
#include "convert/html_threads.h"
#include "convert/outputs.h"
#include "platform/file.h"
#include "testing/log_fixture.h"
#include "testing/temp_folder.h"

namespace plimber::html {
namespace {

// One conversion: the log's bytes, the page they are in, and what has to come out. Bytes and Utf8
// are built from literals, so a case cannot hold a NUL byte; the string would end there.
struct TextCase {
  const char* Title;
  const CodePage& Page;
  std::string Bytes;
  std::string Utf8;
  // Counts bytes, not characters or marks. The C1 control \xC2\x85 comes out as a single mark but
  // counts 2, and the noncharacter \xEF\xBF\xBE as one mark but 3.
  size_t Lost;
};

TEST(HtmlTextTest, ConvertsAndShowsWhatDoesNotConvert) {
  const std::string r(kReplacement);
  // Some literals are split after a hex escape because the escape takes as many hex digits as
  // follow: "\xFDb" would read the b as part of the number. Keep the split when a case continues
  // with 0-9 or a-f.
  const TextCase cases[] = {
      {"Shift_JIS", ShiftJis(), "\x82\xA0\x81\x40x", "あ　x", 0},
      {"Windows extensions", ShiftJis(), "\x87\x40\xFA\x40", "①ⅰ", 0},
      {"a byte no character has", ShiftJis(),
       "a\xFD"
       "b",
       "a" + r + "b", 1},
      {"between characters", ShiftJis(), "\x82\xA0\x80\x82\xA2",
       "あ" + r + "い", 1},
      {"a lead byte at the end", ShiftJis(), "ok\x82", "ok" + r, 1},
      {"controls become pictures, CR LF a line feed", ShiftJis(),
       "a\x01"
       "b\tc\r\nd\re\x7F",
       "a\xE2\x90\x81"
       "b\tc\nd\xE2\x90\x8D"
       "e\xE2\x90\xA1",
       0},
      {"EUC-JP", EucJp(), "\xA4\xA2\xA1\xA1", "あ　", 0},
      {"UTF-8 as it is", Utf8(), "種子 \xE3\x80\x80", "種子 　", 0},
      {"UTF-8 that is not", Utf8(), "a\xC3(", "a" + r + "(", 1},
      {"UTF-8 C1 control", Utf8(),
       "a\xC2\x85"
       "b",
       "a" + r + "b", 2},
      {"UTF-8 noncharacter", Utf8(), "\xEF\xBF\xBE", r, 3},
  };
  // One converter serves the whole table, across code pages. A lead byte left over from the case
  // that ends in \x82 would therefore show up in the next case.
  PageText text;
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.Title);
    // The text starts with a character that is markup, to show that Append adds behind what is
    // there and neither clears nor escapes it.
    std::string out = "<", error;
    EXPECT_EQ(text.Append(c.Bytes, c.Page, &out, &error), c.Lost);
    EXPECT_EQ(out, "<" + c.Utf8);
    EXPECT_EQ(error, "");
  }
}

TEST(HtmlTextTest, EscapesEveryKindOfMarkup) {
  EXPECT_EQ(Escaped("<script>alert('x')</script> & \"q\" </pre>"),
            "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; "
            "&quot;q&quot; &lt;/pre&gt;");
  EXPECT_EQ(Escaped("種子"), "種子");
  std::string js;
  // A "<" has to leave as \x3c, so that neither </script> nor <!-- can stand inside a script.
  // U+2028 is written as an escape because older JavaScript takes it for a line end, which breaks
  // a string literal. The result carries no quotes around it; those are the caller's.
  AppendJsString("a\"b\\c\nd</script><!--\x01\xE2\x80\xA8種", &js);
  EXPECT_EQ(js, "a\\\"b\\\\c\\nd\\x3c/script>\\x3c!--\\x01\\u2028種");
  std::string link;
  AppendLinkName("00102-2.html", &link);
  // In a link, # would start a fragment and % an escape, so both are encoded. The second name
  // lands directly behind the first, as the function appends without a separator.
  AppendLinkName("a#b%c d", &link);
  EXPECT_EQ(link, "00102-2.htmla%23b%25c%20d");
}

// The vectors run parallel, one entry per message in log order, except Order, which lists message
// positions in the order the thread view shows them.
struct ThreadCase {
  const char* Title;
  std::vector<std::string_view> Numbers, Replies;
  // Parent holds a position in the log, or -1 for the start of a thread. Depth goes by message,
  // not by place in Order: in the second case Order is 0, 1, 3, 2, and the depth 2 belongs to
  // message 3, which is shown third.
  std::vector<int32_t> Parent, Order, Depth;
  // True only for a reply whose number the log lacks. An empty reply number, a message that
  // answers itself and a ring all leave it false.
  std::vector<bool> Missing;
};

TEST(HtmlThreadsTest, BuildsTheReplyTree) {
  // In the last case messages 2, 3 and 4 answer 4, 2 and 3. The ring is cut at the one that comes
  // first in the log, which becomes a root, and the others hang below it at depths 1 and 2.
  // Without the cut they would have no root and drop out of Order.
  const ThreadCase cases[] = {
      {"a thread and a message alone",
       {"1", "2", "3", "4"},
       {"", "1", "2", ""},
       {-1, 0, 1, -1},
       {0, 1, 2, 3},
       {0, 1, 2, 0},
       {false, false, false, false}},
      {"replies in log order under their parent",
       {"1", "2", "3", "4"},
       {"", "1", "1", "2"},
       {-1, 0, 0, 1},
       {0, 1, 3, 2},
       {0, 1, 1, 2},
       {false, false, false, false}},
      {"a parent the log does not have starts a thread",
       {"5", "6"},
       {"4", "5"},
       {-1, 0},
       {0, 1},
       {0, 1},
       {true, false}},
      {"a repeated number: replies answer its first message",
       {"1", "1", "2"},
       {"", "", "1"},
       {-1, -1, 0},
       {0, 2, 1},
       {0, 0, 1},
       {false, false, false}},
      {"a message that answers itself, and a ring",
       {"1", "2", "3", "4"},
       {"1", "4", "2", "3"},
       {-1, -1, 1, 2},
       {0, 1, 2, 3},
       {0, 0, 1, 2},
       {false, false, false, false}},
  };
  for (const ThreadCase& c : cases) {
    SCOPED_TRACE(c.Title);
    const Threads t = BuildThreads(c.Numbers, c.Replies);
    EXPECT_EQ(t.Parent, c.Parent);
    EXPECT_EQ(t.Order, c.Order);
    EXPECT_EQ(t.Depth, c.Depth);
    EXPECT_EQ(t.ParentMissing, c.Missing);
  }
}

TEST(HtmlThreadsTest, AThreadAsDeepAsALogNeedsNoDeepStack) {
  std::vector<std::string> numbers;
  numbers.reserve(200000);
  for (int i = 0; i < 200000; ++i) numbers.push_back(std::to_string(i));
  // The views are taken only once the strings are complete, as a vector that grows moves its
  // strings and may leave earlier views dangling.
  std::vector<std::string_view> n(numbers.begin(), numbers.end());
  std::vector<std::string_view> r = {""};
  // Shifts the numbers by one place, so message i answers message i - 1: a single chain of 200000.
  // A walk that recursed per reply would need that many stack frames.
  r.insert(r.end(), n.begin(), n.end() - 1);
  const Threads t = BuildThreads(n, r);
  EXPECT_EQ(t.Depth.back(), 199999);
  EXPECT_EQ(t.Order.back(), 199999);
}

TEST(HtmlThreadsTest, DatesOldestFirstUndatedLast) {
  // Key 3 has a date but no time (-1) and goes before the 22:40 of the same day. Keys 0 and 4 are
  // equal and keep their log order; key 1 has no date and goes last.
  const std::vector<DateKey> keys = {{true, 1999, 3, 2, 7, 5},
                                     {false},
                                     {true, 1999, 3, 1, 22, 40},
                                     {true, 1999, 3, 1, -1, -1},
                                     {true, 1999, 3, 2, 7, 5}};
  EXPECT_EQ(DateOrder(keys), (std::vector<int32_t>{3, 2, 0, 4, 1}));
}

// A log's messages as the run hands them over.
struct Message {
  // Texts are raw bytes in the log's code page. Suffix sets apart messages that share a number:
  // "-2" on the second 00102 makes its page 00102-2.html. It is not among the fields and is set on
  // the message in Feed.
  std::string Number, Id, Handle, Subject, Date, Time, Reply, Body, Suffix;
};

MessageFields FieldsOf(const Message& m) {
  MessageFields f;
  f.MessageNumber = m.Number;
  f.SenderId = m.Id;
  f.HandleName = m.Handle;
  f.Subject = m.Subject;
  // Logs write the year with two digits; 99/02/28 with 12:00 is expected back as 1999/02/28 12:00
  // in the summary.
  ReadLogDate(m.Date, &f.MessageDate);
  ReadLogTime(m.Time, &f.MessageTime);
  f.ReplyNumber = m.Reply;
  f.Body = m.Body;
  return f;
}

using Failures = std::vector<Failure>;

// The log's messages through its part of the archive; the log's report
// gets what the part counted.
LogReport Feed(HtmlArchive& archive, size_t index, std::string_view name,
               const std::vector<Message>& messages, Failures& failures) {
  LogReport report;
  std::unique_ptr<LogSink> part =
      archive.StartLog({index, name, "/nowhere", &ShiftJis()}, &failures);
  EXPECT_TRUE(part);
  // ASSERT_TRUE works only in functions that return void, so the check above is followed by a
  // return of its own.
  if (!part) return report;
  for (const Message& m : messages) {
    // The message lives for one turn of the loop, so the part has to take what it needs during Add
    // and may not hold on to the object.
    testing::FixedMessage message(FieldsOf(m), "");
    message.SetSuffix(m.Suffix);
    part->Add(message);
  }
  // Has to come before LogDone for this log: it writes the pages and fills in the report.
  part->Finish(report);
  return report;
}

const std::vector<Message>& Garden() {
  // Each message carries a trap: markup in subject and body, a body with an entity already in it,
  // a quote in the ID, a byte that does not convert, a repeated number, and a reply to 00050,
  // which is absent. The last message is also the oldest, so log, thread and date order differ.
  static const std::vector<Message> messages = {
      {"00101", "GRN00012", "\x82\xDD\x82\xC7\x82\xE8",
       "<script>alert(1)</script>", "99/03/01", "20:15", "",
       "\x8E\xED\x82\xDC\x82\xAB &amp; "
       "<b>bold</b>\r\n</pre><script>x()</script>\r\n",
       ""},
      {"00102", "GRN\"345", "O'Neil & <i>", "Re: \"quoted\"", "99/03/01",
       "22:40", "00101", "\x81\x40\x81\x40indented\r\nbad \xFD byte\r\n", ""},
      {"00102", "GRN00012", "again", "second of its number", "99/03/02",
       "07:05", "00102", "text\r\n", "-2"},
      {"00103", "GRN00678", "Leaf", "orphan", "99/02/28", "12:00", "00050",
       "x\r\n", ""},
  };
  return messages;
}

std::string ReadText(const std::string& path) {
  return testing::ReadFileBytes(testing::FsPath(path));
}

TEST(HtmlArchiveTest, WritesEveryPageAndNothingOfALogBecomesMarkup) {
  testing::TempFolder dir;
  const std::string site = dir / "site";
  Failures failures;
  HtmlArchive archive(site);
  archive.Start(&failures);
  // Two logs at once, each on a thread of its own.
  std::thread other([&] {
    // A failure list of its own, as the vector has no lock and the main thread hands its list to
    // the archive at the same time.
    Failures own;
    Feed(archive, 1, "travel99.log",
         {{"00998", "TRV1", "sora", "trip", "99/12/30", "23:50", "", "snow\r\n",
           ""}},
         own);
    EXPECT_TRUE(own.empty());
  });
  const LogReport garden = Feed(archive, 0, "garden01.log", Garden(), failures);
  // LogDone needs finished parts, and the second log's part finishes on the other thread.
  other.join();
  archive.LogDone(0, &failures);
  archive.LogDone(1, &failures);
  EXPECT_EQ(archive.Summary(0).Messages, 4u);
  // The one byte is the \xFD in the body of 00102.
  EXPECT_EQ(archive.Summary(0).Replacements, 1u);
  EXPECT_EQ(garden.ArchiveReplacements, 1u);
  // The earliest date, not the first met: it belongs to the last message of the log.
  EXPECT_EQ(archive.Summary(0).FirstDate, "1999/02/28 12:00");
  archive.Finish(true, &failures);
  // The streamed text is evaluated only when the check fails, so failures[0] is never read from an
  // empty list.
  EXPECT_TRUE(failures.empty()) << failures[0].Detail;
  ASSERT_TRUE(archive.Written());

  const auto files = testing::FilesUnder(site);
  for (const char* name :
       {"index.html", "style.css", "archive.js", "plimber-archive.txt",
        "garden01/index.html", "garden01/dates.html", "garden01/authors.html",
        "garden01/search-data.js", "garden01/00101.html", "garden01/00102.html",
        "garden01/00102-2.html", "garden01/00103.html", "travel99/00998.html"})
    EXPECT_TRUE(files.count(name)) << name;
  // Four shared files; garden01 with three indexes, search data and four pages; travel99 with the
  // same four and one page: 4 + 8 + 5 = 17.
  EXPECT_EQ(files.size(), 17u);  // nothing else, no spill left
  for (const auto& [name, text] : files) {
    SCOPED_TRACE(name);
    if (!name.ends_with(".html")) continue;
    // The only scripts are the archive's own, and no tag of a log's.
    size_t scripts = 0;
    for (size_t at = text.find("<script"); at != std::string::npos;
         at = text.find("<script", at + 1))
      ++scripts;
    EXPECT_LE(scripts, 1u);
    EXPECT_EQ(text.find("<b>"), std::string::npos);
    EXPECT_EQ(text.find("<i>"), std::string::npos);
    EXPECT_EQ(text.find("alert(1)</"), std::string::npos);
  }
  const std::string& first = files.at("garden01/00101.html");
  EXPECT_NE(first.find("<h1>&lt;script&gt;alert(1)&lt;/script&gt;</h1>"),
            std::string::npos);
  // The log's own "&amp;" must show as those five characters, so its ampersand is escaped again,
  // to "&amp;amp;". CR LF has become a plain line feed.
  EXPECT_NE(first.find(
                "<pre class=\"body\">種まき &amp;amp; &lt;b&gt;bold&lt;/b&gt;\n"
                "&lt;/pre&gt;&lt;script&gt;x()&lt;/script&gt;\n</pre>"),
            std::string::npos);
  EXPECT_NE(first.find("みどり"), std::string::npos);
  // Its replies, and the way to the next by date and by thread.
  EXPECT_NE(
      first.find("<a href=\"00102.html\">No. 00102 Re: &quot;quoted&quot;</a>"),
      std::string::npos);
  const std::string& reply = files.at("garden01/00102.html");
  EXPECT_NE(reply.find("<span class=\"who\">O&#39;Neil &amp; &lt;i&gt;</span> "
                       "<span class=\"id\">GRN&quot;345</span>"),
            std::string::npos);
  EXPECT_NE(
      reply.find(
          "<pre class=\"body\">　　indented\nbad \xEF\xBF\xBD byte\n</pre>"),
      std::string::npos);
  EXPECT_NE(reply.find("href=\"00101.html\">No. 00101"), std::string::npos);
  EXPECT_NE(reply.find("href=\"00102-2.html\">No. 00102-2"), std::string::npos);
  const std::string& orphan = files.at("garden01/00103.html");
  EXPECT_NE(orphan.find("No. 00050（このログにはありません）"),
            std::string::npos);
  // Oldest first: the orphan of 28 February, then 00101, 00102, 00102-2.
  EXPECT_NE(orphan.find("href=\"00101.html\" rel=\"next\""), std::string::npos);
  const std::string& threads = files.at("garden01/index.html");
  // Thread order: 00103 comes last here although it is the oldest, since its thread starts last in
  // the log.
  EXPECT_LT(threads.find("00101.html"), threads.find("00102.html"));
  EXPECT_LT(threads.find("00102.html\""), threads.find("00102-2.html"));
  EXPECT_LT(threads.find("00102-2.html"), threads.find("00103.html"));
  EXPECT_NE(threads.find("No. 00050 への返信（このログにはありません）"),
            std::string::npos);
  const std::string& data = files.at("garden01/search-data.js");
  EXPECT_EQ(data.find("</script"), std::string::npos);
  // The search script reads an entry by position, number first and page second, so these two must
  // stay neighbours in this order.
  EXPECT_NE(data.find("\"00102-2\",\"00102-2.html\""), std::string::npos);
  const std::string& top = files.at("index.html");
  // The search script splits this at blanks and puts each piece straight before search-data.js,
  // hence the closing slash. The order is that of the list, whichever thread finished first.
  EXPECT_NE(top.find("data-bases=\"garden01/ travel99/\""), std::string::npos);
  EXPECT_NE(top.find("<a href=\"garden01/index.html\">garden01</a>"),
            std::string::npos);
}

TEST(HtmlArchiveTest, ReplacesAnEarlierArchiveWholeAndOnlyWhenComplete) {
  testing::TempFolder dir;
  const std::string site = dir / "site";
  // One whole run against the same folder, with a fresh archive object as in a new start of the
  // program. The log's name tells afterwards whose archive is in place.
  auto run = [&](const char* log, bool commit, bool break_it) {
    Failures failures;
    HtmlArchive archive(site);
    archive.Start(&failures);
    if (break_it) {
      // Its folder taken away under it: the logs cannot be written.
      const auto parent = testing::FsPath(dir.Path());
      for (const auto& entry : std::filesystem::directory_iterator(parent))
        if (entry.path().filename().string().find(".partial-") !=
            std::string::npos)
          std::filesystem::remove_all(entry.path());
      EXPECT_FALSE(archive.StartLog({0, log, "", &ShiftJis()}, &failures));
    } else {
      Feed(archive, 0, log, Garden(), failures);
      archive.LogDone(0, &failures);
    }
    archive.Finish(commit, &failures);
    return failures;
  };
  EXPECT_TRUE(run("first.log", true, false).empty());
  ASSERT_TRUE(
      std::filesystem::exists(testing::FsPath(site + "/first/index.html")));
  // An abandoned run is no failure, so nothing is reported.
  EXPECT_TRUE(run("second.log", false, false).empty());
  const Failures broken = run("third.log", true, true);
  // StartLog and Finish both ran on the broken archive, yet only the first failure is reported.
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(broken[0].What, Step::kWritingOutput);
  EXPECT_EQ(broken[0].Output, kHtmlKind);
  // The failure names the folder the user asked for, not the temporary one that was lost.
  EXPECT_EQ(broken[0].Path, site);
  // Neither the abandoned nor the failed run touched the first archive, and
  // neither left anything beside it.
  auto files = testing::FilesUnder(dir.Path());
  EXPECT_TRUE(files.count("site/first/index.html"));
  EXPECT_FALSE(files.count("site/second/index.html"));
  for (const auto& [name, bytes] : files)
    EXPECT_EQ(name.rfind("site/", 0), 0u) << name;
  EXPECT_TRUE(run("fourth.log", true, false).empty());
  files = testing::FilesUnder(dir.Path());
  EXPECT_TRUE(files.count("site/fourth/index.html"));
  // The earlier archive is replaced, not merged into: a log missing from the new run leaves no
  // folder behind.
  EXPECT_FALSE(files.count("site/first/index.html"));
}

TEST(HtmlArchiveTest, NeverReplacesAFolderThatIsNoArchive) {
  testing::TempFolder dir;
  std::filesystem::create_directory(testing::FsPath(dir / "mine"));
  dir.Write("mine/letter.txt", "keep me");
  dir.Write("file", "a file");
  std::filesystem::create_directory(testing::FsPath(dir / "empty"));
  // An empty folder is accepted, as there is nothing in it to lose.
  for (const char* name : {"mine", "file", "empty"}) {
    SCOPED_TRACE(name);
    Failures failures;
    HtmlArchive archive(dir / name);
    archive.Start(&failures);
    const bool empty = std::string(name) == "empty";
    // The refusal comes from Start already, before a log has been converted.
    EXPECT_EQ(failures.size(), empty ? 0u : 1u);
    std::unique_ptr<LogSink> part =
        archive.StartLog({0, "a.log", "", &ShiftJis()}, &failures);
    EXPECT_EQ(part != nullptr, empty);
    if (part) {
      LogReport report;
      part->Finish(report);
    }
    // The run makes these calls even after a refused start, so they have to cope with an archive
    // that took no log and leave the folder alone.
    archive.LogDone(0, &failures);
    archive.Finish(true, &failures);
    EXPECT_EQ(archive.Written(), empty);
  }
  EXPECT_EQ(ReadText(dir / "mine/letter.txt"), "keep me");
  EXPECT_EQ(ReadText(dir / "file"), "a file");
  EXPECT_TRUE(
      std::filesystem::exists(testing::FsPath(dir / "empty/index.html")));
}

}  // namespace
}  // namespace plimber::html
