/*
 * Checks how the messages of a log become files, at two levels. The WriteMessages tests load a
 * small log through testing::LogFixture, write it into a temporary folder of their own and compare
 * the files found there, along with the counts and failures of the report. The ComposeMimeMessage
 * tests skip the log: MimeFields builds the fields, LogTexts gives their texts in a code page, and
 * the composed bytes are compared whole or field by field through FieldOf. Expected values are
 * spelled out byte for byte, CR LF included, so a change of the written layout shows up here
 * first. Text given in UTF-8 goes through Sjis before it meets the converter or a comparison.
 */
#include "convert/message_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/mbox.h"
#include "convert/message_composer.h"
#include "convert/written_files.h"
#include "testing/log_fixture.h"
#include "testing/sjis.h"
#include "testing/temp_folder.h"

namespace plimber {
namespace {

using testing::Sjis;

// Writes the messages of `log` (UTF-8, turned into Shift_JIS, lines joined
// with CR LF) and returns the files written, by name.
std::map<std::string, std::string> Convert(const std::string& log_utf8,
                                           testing::TempFolder& out) {
  // Load comes before Write, since WriteMessages walks a log that is already in the workspace.
  testing::LogFixture f;
  f.Load(Sjis(log_utf8));
  f.Write(out.Path());
  EXPECT_EQ(f.Report.Outcome, LogOutcome::kConverted);
  // What follows << is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(f.Failures.empty()) << f.Failures.front().Path;
  return testing::FilesUnder(out.Path());
}

// The plain layout as expected bytes. The frame is written even around empty values: with no reply
// the line reads "References: <>". A body has to bring the CR LF of its last line, and two more
// follow it, so "x\r\n" ends the file as "x\r\n\r\n\r\n", while an empty body leaves only the two
// after the header's empty line.
std::string Eml(const std::string& from, const std::string& subject,
                const std::string& date, const std::string& id,
                const std::string& references, const std::string& body) {
  return Sjis("From: " + from + "\r\nSubject: " + subject + "\r\nDate: " +
              date + "\r\nMessage-Id: <" + id + ">\r\nReferences: <" +
              references + ">\r\n\r\n" + body + "\r\n\r\n");
}

// One log that takes the main paths together. The banner comes before the first header and so
// belongs to no message. The line "No. 126" looks like a header, but the line after it has neither
// ':' nor '/', so ConfirmHeaders clears its flag and CollectBody takes it into the body of 125.
// Numbers are filled up to five places, in the reply as well: 123 gives 00123, and 120へ gives
// 00120.
TEST(WriteMessagesTest, WorkedExample) {
  testing::TempFolder out;
  const auto files = Convert(
      "Forum banner line\r\n"
      "No. 123 XYZ01234  bluebird  Minutes\r\n"
      "99/03/05 21:34 120へ\r\n"
      "Hello all.\r\n"
      "\r\n"
      "See you.\r\n"
      "No. 125 QRS05678  kestrel  Agenda\r\n"
      "99/03/06 08:15 123へ\r\n"
      "a body line\r\n"
      "No. 126　passes　but rejected\r\n"
      "a line without a colon\r\n"
      "the last line of the file\r\n",
      out);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files.at("00123.eml"),
            Eml("bluebird  <XYZ01234@forum.example>", "Minutes",
                "5 Mar 1999 21:34:00 +0900", "00123", "00120",
                "Hello all.\r\n\r\nSee you.\r\n"));
  // The last line of the log is a body line like any other, and a rejected
  // header line keeps its folded spaces.
  EXPECT_EQ(files.at("00125.eml"),
            Eml("kestrel  <QRS05678@forum.example>", "Agenda",
                "6 Mar 1999 08:15:00 +0900", "00125", "00123",
                "a body line\r\nNo. 126 passes but rejected\r\n"
                "a line without a colon\r\nthe last line of the file\r\n"));
}

TEST(WriteMessagesTest, EdgesOfTheLog) {
  const struct {
    const char* what;
    std::string log;
    // The complete set of files: the maps are compared whole, so a file too many fails a case just
    // as a missing one does. An empty map means that the log must give no message at all.
    std::map<std::string, std::string> files;
  } cases[] = {
      {"header and date line end the log: empty body",
       "No. 001 AAA00001  a  s\r\n99/01/01 10:00",
       {{"00001.eml", Eml("a  <AAA00001@forum.example>", "s",
                          "1 Jan 1999 10:00:00 +0900", "00001", "", "")}}},
      {"a header on the last line is not confirmed",
       "banner\r\nNo. 001 AAA00001  a  s\r\n",
       {}},
      {"a header before a line without ':' and '/' belongs to no file",
       "No. 001 AAA00001  a  s\r\n99-01-01 10:00\r\nbody\r\n",
       {}},
      {"a line reading eof is body text",
       "No. 001 AAA00001  a  s\r\n99/01/01 10:00\r\neof\r\nafter\r\n",
       {{"00001.eml",
         Eml("a  <AAA00001@forum.example>", "s", "1 Jan 1999 10:00:00 +0900",
             "00001", "", "eof\r\nafter\r\n")}}},
      {"empty fields keep their frame",
       "No. 001  \r\n:/\r\n",
       {{"00001.eml",
         Eml(" <@forum.example>", "", " :00 +0900", "00001", "", "")}}},
      {"adjacent headers: the second is the first one's date line",
       "No. 001 AAA00001  a  s\r\nNo. 002 BBB00002  b  t 10:00/x\r\n"
       "99/01/01 10:00\r\nbody\r\n",
       {{"00001.eml", Eml("a  <AAA00001@forum.example>", "s", " :00 +0900",
                          "00001", "", "99/01/01 10:00\r\nbody\r\n")}}},
      {"ideographic spaces and empty lines inside a body stay",
       "No. 001 AAA00001  a  s\r\n99/01/01 10:00\r\n日　本\r\n\r\n\r\nend\n",
       {{"00001.eml",
         Eml("a  <AAA00001@forum.example>", "s", "1 Jan 1999 10:00:00 +0900",
             "00001", "", "日　本\r\n\r\n\r\nend\r\n")}}},
      {"a body's lines end in CR LF whatever ends them in the log, a lone CR "
       "too",
       "No. 001 AAA00001  a  s\r\n99/01/01 10:00\r\none\r\ntwo\nthree\r\n"
       "four\nNo. 002 AAA00001  a  s\r\n99/01/01 10:00\r\nx\ry\r\nlast",
       {{"00001.eml",
         Eml("a  <AAA00001@forum.example>", "s", "1 Jan 1999 10:00:00 +0900",
             "00001", "", "one\r\ntwo\r\nthree\r\nfour\r\n")},
        {"00002.eml",
         Eml("a  <AAA00001@forum.example>", "s", "1 Jan 1999 10:00:00 +0900",
             "00002", "", "x\r\ny\r\nlast\r\n")}}},
      {"message numbers past 999 keep their own files",
       "No. 1230 AAA00001  a  s\r\n99/01/01 10:00\r\nx\r\n"
       "No. 1231 AAA00001  a  s\r\n99/01/01 10:00 1230へ\r\ny\r\n",
       {{"01230.eml", Eml("a  <AAA00001@forum.example>", "s",
                          "1 Jan 1999 10:00:00 +0900", "01230", "", "x\r\n")},
        {"01231.eml",
         Eml("a  <AAA00001@forum.example>", "s", "1 Jan 1999 10:00:00 +0900",
             "01231", "01230", "y\r\n")}}},
      {"characters a file name cannot hold become _ in the name only",
       "No. 1:2 AAA00001  a  s\r\n99/01/01 10:00\r\n",
       {{"001_2.eml", Eml("a  <AAA00001@forum.example>", "s",
                          "1 Jan 1999 10:00:00 +0900", "001:2", "", "")}}},
  };
  for (const auto& c : cases) {
    // A fresh folder for each case, since most cases write 00001.eml and a file left by one would
    // be counted in the next.
    testing::TempFolder out;
    EXPECT_EQ(Convert(c.log, out), c.files) << c.what;
  }
}

// One message of number `number` with subject `subject`, as a log holds
// it.
std::string Message(const std::string& number, const std::string& subject) {
  // The subject goes into the body too, so two messages of one number are byte for byte the same
  // exactly when their subjects are. The date line is fixed, holds ':' and '/' to confirm the
  // header, and names no reply. The number is put in as raw bytes, which lets a caller pass
  // Shift_JIS.
  return "No. " + number + " AAA00001  a  " + subject +
         "\r\n99/01/01 10:00\r\n" + subject + " body\r\n";
}

// A name is taken once per run, and a message whose name is taken either matches what was written
// under it or moves on to "-2", "-3" and so on. Names count as equal when they differ only in
// letter case, or when different characters both became _. A suffix is put on the name as the new
// message spells it, which is why 1A8 gives 001A8-2.eml.
TEST(WriteMessagesTest, ARepeatedNumberNeverReplacesAnEarlierMessage) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> messages;
    // The subject each file holds, by file name.
    std::map<std::string, std::string> files;
    // How many messages found their number in use, whether they got a suffix or were dropped as
    // the same again. For a, b, c, b under 001 and d under 002: b becomes -2 (1), c becomes -3
    // (2), the second b matches -2 and is not written (3), and d is free. That makes 3 repeats and
    // 4 files.
    size_t repeated;
  } cases[] = {
      {"other text: the next free name",
       {{"001", "first"}, {"001", "second"}},
       {{"00001.eml", "first"}, {"00001-2.eml", "second"}},
       1},
      {"the same message again: one file",
       {{"001", "first"}, {"001", "first"}},
       {{"00001.eml", "first"}},
       1},
      {"each name in turn",
       {{"001", "a"}, {"001", "b"}, {"001", "c"}, {"001", "b"}, {"002", "d"}},
       {{"00001.eml", "a"},
        {"00001-2.eml", "b"},
        {"00001-3.eml", "c"},
        {"00002.eml", "d"}},
       3},
      {"numbers that differ only in the case of a letter",
       {{"1a8", "first"}, {"1A8", "second"}},
       {{"001a8.eml", "first"}, {"001A8-2.eml", "second"}},
       1},
      {"numbers that differ in a character that becomes _",
       {{"1\x82\xA0"  // あ
         "8",
         "first"},
        {"1\x82\xA2"  // い
         "8",
         "second"}},
       {{"001_8.eml", "first"}, {"001_8-2.eml", "second"}},
       1},
  };
  for (const auto& c : cases) {
    std::string log;
    for (const auto& [number, subject] : c.messages)
      log += Message(number, subject);
    testing::TempFolder out;
    testing::LogFixture f;
    // Loaded without Sjis: two of the cases already hold Shift_JIS bytes in their numbers, and the
    // rest are ASCII, which is the same in both encodings.
    f.Load(log);
    f.Write(out.Path());
    std::map<std::string, std::string> subjects;
    for (const auto& [name, bytes] : testing::FilesUnder(out.Path())) {
      // 9 is the length of "Subject: ", so begin is the first byte of the value, which then runs
      // up to the CR of its line.
      const size_t begin = bytes.find("Subject: ") + 9;
      subjects[name] = bytes.substr(begin, bytes.find('\r', begin) - begin);
      // The plain Message-Id keeps the number alone.
      EXPECT_NE(bytes.find("Message-Id: <00"), std::string::npos) << name;
    }
    EXPECT_EQ(subjects, c.files) << c.what;
    const LogReport& report = f.Report;
    // Messages dropped as the same again are not counted as written, so this count must agree with
    // the number of files.
    EXPECT_EQ(report.MessagesWritten, c.files.size()) << c.what;
    EXPECT_EQ(report.RepeatedNumbers, c.repeated) << c.what;
    EXPECT_EQ(report.Outcome, LogOutcome::kConverted) << c.what;
  }
}

// Only names given in the current run count as taken, not files that happen to lie in the folder.
// If the old files counted, the new messages would land under further suffixes and the folder
// would hold more than two files. The second message still gets -2, because the first of this run
// took 00001.eml, and it replaces the old file of that name.
TEST(WriteMessagesTest, AFileOfAnEarlierRunIsReplaced) {
  testing::TempFolder out;
  out.Write("00001.eml", "left by an earlier run");
  out.Write("00001-2.eml", "left by an earlier run");
  testing::LogFixture f;
  f.Load(Message("001", "first") + Message("001", "second"));
  f.Write(out.Path());
  const auto files = testing::FilesUnder(out.Path());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_NE(files.at("00001.eml").find("first body"), std::string::npos);
  EXPECT_NE(files.at("00001-2.eml").find("second body"), std::string::npos);
}

TEST(WriteMessagesTest, WithMimeTheMessageIdCarriesTheSuffix) {
  testing::TempFolder out;
  testing::LogFixture f;
  f.Load(Message("001", "first") + Message("001", "second"));
  // WriteMessages requires a folder that exists. It gets a fixed name because the last part of its
  // path goes into the Message-Id; the temporary folder's own name could not be written into an
  // expected value.
  std::filesystem::create_directory(testing::FsPath(out / "lo"));
  f.Options.Mime = MimeMode::kLogCodePage;
  f.Write(out / "lo");
  const auto files = testing::FilesUnder(out / "lo");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_NE(files.at("00001.eml").find("Message-Id: <00001.lo@forum.example>"),
            std::string::npos);
  EXPECT_NE(
      files.at("00001-2.eml").find("Message-Id: <00001-2.lo@forum.example>"),
      std::string::npos);
}

// The fields of a message whose date line gives "yy/mm/dd" and the time.
MessageFields MimeFields(std::string number, std::string id, std::string handle,
                         std::string subject, std::string_view date,
                         std::string_view time, std::string reply) {
  // Sets the fields without the header parser, so a case can hold values in exact bytes of any
  // code page. Date and time go through the same readers a log's text would, and may turn out not
  // to be real ones.
  MessageFields f;
  f.MessageNumber = std::move(number);
  f.SenderId = std::move(id);
  f.HandleName = std::move(handle);
  f.Subject = std::move(subject);
  ReadLogDate(date, &f.MessageDate);
  ReadLogTime(time, &f.MessageTime);
  f.ReplyNumber = std::move(reply);
  // Body is a view, so it is pointed at a literal, which outlives the function; a local string
  // would leave it dangling.
  f.Body = "body\r\n";
  return f;
}

// What follows the fields under test when the body is the one MimeFields sets: short ASCII lines,
// which 8bit can carry. After the body's own CR LF come the two that close a message.
constexpr char kMimeTail[] =
    "MIME-Version: 1.0\r\n"
    "Content-Type: text/plain; charset=CP932\r\n"
    "Content-Transfer-Encoding: 8bit\r\n"
    "\r\nbody\r\n\r\n\r\n";

TEST(ComposeMimeMessageTest, StandardsCleanFields) {
  // Encoded words computed with Python's cp932 codec and base64.
  const struct {
    const char* what;
    // Handles and the like keep the trailing blank a log's columns leave. In the From field it is
    // gone, as "Leaf " shows, but in a reply number it is part of the ID and becomes %20.
    MessageFields fields;
    std::string folder;
    std::string head;
  } cases[] = {
      {"Japanese handle and subject, a reply",
       MimeFields("00102", "GRN00345", Sjis("青空 太郎 "),
                  Sjis("Re:日本語のテスト"), "99/03/01", "22:40", "00101"),
       "gar",
       "From: =?CP932?B?kMKL8yCRvphZ?= <GRN00345@forum.example>\r\n"
       "Subject: =?CP932?B?UmU6k/qWe4zqgsyDZYNYg2c=?=\r\n"
       "Date: 1 Mar 1999 22:40:00 +0900\r\n"
       "Message-Id: <00102.gar@forum.example>\r\n"
       "In-Reply-To: <00101.gar@forum.example>\r\n"
       "References: <00101.gar@forum.example>\r\n"},
      {"ASCII handle as it stands, no reply: no References",
       MimeFields("00104", "GRN00678", "Leaf ", "Seedcatalogue", "99/03/02",
                  "07:05", ""),
       "gar",
       "From: Leaf <GRN00678@forum.example>\r\n"
       "Subject: Seedcatalogue\r\n"
       "Date: 2 Mar 1999 07:05:00 +0900\r\n"
       "Message-Id: <00104.gar@forum.example>\r\n"},
      {"specials quoted, unsafe ID characters encoded, no real date, no ID",
       MimeFields("001:2", "", "Zelk Re:", "", "/11/04", "12:34", "0034 "),
       "my log",
       "From: \"Zelk Re:\" <unknown@forum.example>\r\n"
       "Subject: \r\n"
       "X-Plimber-Date: /11/04 12:34\r\n"
       "Message-Id: <001%3A2.my%20log@forum.example>\r\n"
       "In-Reply-To: <0034%20.my%20log@forum.example>\r\n"
       "References: <0034%20.my%20log@forum.example>\r\n"},
      {"a time that is no time leaves the Date out, no handle",
       MimeFields("00001", "AAA00001", "", "s", "99/01/01", "12:3", ""), "",
       "From: <AAA00001@forum.example>\r\nSubject: s\r\n"
       "X-Plimber-Date: 99/01/01 12:3\r\n"
       "Message-Id: <00001@forum.example>\r\n"},
      {"a long subject folds into words of whole characters",
       MimeFields("00001", "AAA00001", "a ",
                  Sjis("日本語のテスト日本語のテスト日本語のテスト"
                       "日本語のテスト日本語のテスト日本語のテスト"),
                  "99/01/01", "10:00", ""),
       "x",
       "From: a <AAA00001@forum.example>\r\n"
       "Subject: "
       "=?CP932?B?k/qWe4zqgsyDZYNYg2eT+pZ7jOqCzINlg1iDZ5P6lnuM6oLMg2U=?=\r\n"
       " =?CP932?B?g1iDZ5P6lnuM6oLMg2WDWINnk/"
       "qWe4zqgsyDZYNYg2eT+pZ7jOqCzINlg1g=?=\r\n"
       " =?CP932?B?g2c=?=\r\n"
       "Date: 1 Jan 1999 10:00:00 +0900\r\n"
       "Message-Id: <00001.x@forum.example>\r\n"},
  };
  // The long subject is 42 characters of two bytes. The first word takes 19 of them: 38 bytes make
  // 52 base64 characters, and with "=?CP932?B?", "?=" and "Subject: " the line is 73 long. One
  // more would make it 77, past the 76 allowed to a line with encoded words. The second takes 22,
  // the third the last one. No character is split, so each word decodes by itself.
  for (const auto& c : cases) {
    std::string out;
    // The four values are the mail domain, the folder's name, the suffix and the log's name. With
    // no ancestors given, a reply is named from the message's own reply number and the same
    // folder; with an empty folder name the ID is the number alone, without a dot.
    ComposeMimeMessage(c.fields, LogTexts(c.fields, ShiftJis()),
                       {"forum.example", c.folder, "", ""}, &out);
    EXPECT_EQ(out, c.head + kMimeTail) << c.what;
  }
}

// The folder's name is 400 characters of 9 bytes each once encoded, 3,600 in all, far more than a
// header line may hold. The ID must be cut, and always in the same way: a reply finds the message
// it answers only if both compose the identical ID.
TEST(ComposeMimeMessageTest, AVeryLongFolderNameKeepsTheIdLineWhole) {
  std::string folder;
  for (int i = 0; i < 400; ++i) folder += "日";  // %E6%97%A5 each
  std::string out;
  const MessageFields f =
      MimeFields("00001", "A", "a", "s", "99/01/01", "10:00", "00001");
  ComposeMimeMessage(f, LogTexts(f, ShiftJis()),
                     {"forum.example", folder, "", ""}, &out);
  // 13 is the length of "Message-Id: <"; the ID is taken up to the '@', so the sizes below leave
  // out the domain.
  const size_t begin = out.find("Message-Id: <") + 13;
  const std::string id = out.substr(begin, out.find('@', begin) - begin);
  EXPECT_LE(id.size(), 900u);
  EXPECT_GT(id.size(), 890u);
  EXPECT_EQ(id.rfind("00001.%E6%97%A5", 0), 0u) << id;
  EXPECT_EQ(id.size() - id.rfind('%'), 3u) << id;  // no "%X" cut off
  // The message answers its own number, so the ID in References must be the same as its
  // Message-Id, cut at the same place.
  EXPECT_NE(out.find("References: <" + id + "@forum.example>\r\n"),
            std::string::npos);
}

TEST(ComposeMimeMessageTest, NamesTheCodePageCharset) {
  // The handle is one character in EUC-JP, the bytes A4 D8, which base64 turns into pNg=. They are
  // not valid UTF-8, so for that code page only the charset of the body is looked at.
  const MessageFields f =
      MimeFields("00001", "A", "\xA4\xD8", "x", "99/01/01", "10:00", "");
  std::string out;
  ComposeMimeMessage(f, LogTexts(f, EucJp()), {"forum.example", "x", "", ""},
                     &out);
  EXPECT_EQ(out.rfind("From: =?EUC-JP?B?pNg=?= <A@forum.example>\r\n", 0), 0u)
      << out;
  EXPECT_NE(out.find("Content-Type: text/plain; charset=EUC-JP\r\n"),
            std::string::npos);
  ComposeMimeMessage(f, LogTexts(f, Utf8()), {"forum.example", "x", "", ""},
                     &out);
  EXPECT_NE(out.find("Content-Type: text/plain; charset=UTF-8\r\n"),
            std::string::npos);
}

// The value of the header field `name` in `message`, its folding kept;
// "(none)" when the message has no such field.
std::string FieldOf(const std::string& message, const std::string& name) {
  // The header is kept with the CR LF of its last field, so the search for a line end succeeds for
  // that field too, and a line in the body that looks like a field is not found.
  const std::string header = message.substr(0, message.find("\r\n\r\n") + 2);
  size_t at = header.rfind("\n" + name + ": ");
  // The first field has no line end before it, so the search for "\n" and the name misses it and
  // it is compared on its own. The "\n" keeps a name from matching in the middle of a line.
  if (header.compare(0, name.size() + 2, name + ": ") == 0)
    at = 0;
  else if (at == std::string::npos)
    return "(none)";
  else
    ++at;
  size_t end = header.find("\r\n", at);
  // A line that starts with a blank continues the field: for "a\r\n b\r\n" the value is "a\r\n b".
  // After the last field, end + 2 is the header's size, which compare accepts and finds unequal.
  while (header.compare(end + 2, 1, " ") == 0)
    end = header.find("\r\n", end + 2);
  return header.substr(at + name.size() + 2, end - at - name.size() - 2);
}

// 8bit allows neither NUL nor very long lines, so such bodies change encoding. Once a body is
// quoted-printable, the F of a line starting with "From " is written =46, so a mailbox has nothing
// left to quote there.
TEST(ComposeMimeMessageTest, BodiesThat8bitCannotCarryGoQuotedPrintable) {
  const struct {
    const char* what;
    std::string body;
    std::string encoding;
    // Empty where only the line lengths are checked, not the exact bytes. The case with a NUL
    // gives its length, 5, because a string made from the literal alone would end at the NUL.
    std::string written;  // the body as the message holds it
  } cases[] = {
      {"plain text", "a\r\n", "8bit", "a\r\n"},
      {"a line of 1,200 bytes", std::string(1200, 'x') + "\r\n",
       "quoted-printable", ""},
      {"a NUL", std::string("a\0b\r\n", 5), "quoted-printable", "a=00b\r\n"},
      {"an ESC and From", "\x1b\r\nFrom x\r\n", "quoted-printable",
       "=1B\r\n=46rom x\r\n"},
  };
  for (const auto& c : cases) {
    MessageFields f =
        MimeFields("00001", "A", "a", "s", "99/01/01", "10:00", "");
    f.Body = c.body;
    std::string out;
    ComposeMimeMessage(f, LogTexts(f, ShiftJis()),
                       {"forum.example", "x", "", ""}, &out);
    EXPECT_EQ(FieldOf(out, "Content-Transfer-Encoding"), c.encoding) << c.what;
    const std::string body = out.substr(out.find("\r\n\r\n") + 4);
    size_t line = 0;
    // Soft line breaks count as line ends here, so the 1,200 bytes must come out in lines of at
    // most 76, the limit of quoted-printable.
    for (size_t end; (end = body.find("\r\n", line)) != std::string::npos;
         line = end + 2)
      EXPECT_LE(end - line, 76u) << c.what;
    if (!c.written.empty()) {
      EXPECT_EQ(body, c.written + "\r\n\r\n") << c.what;
    }
  }
}

// An address needs something before the '@' in ASCII. Without an ID that part is "unknown"; an ID
// with other characters is taken as the name to show instead, and its place is filled the same
// way. An ASCII ID with a blank stays an address, in quotes.
TEST(ComposeMimeMessageTest, AMessageWithoutAMemberIdGetsAReadableAddress) {
  const struct {
    const char* what;
    std::string id;
    std::string handle;
    std::string from;
  } cases[] = {
      {"no ID, a handle", "", Sjis("みどり "),
       "=?CP932?B?gt2Cx4Lo?= <unknown@forum.example>"},
      {"the handle in the ID's columns", Sjis("みどり  春の種"), "",
       "=?CP932?B?gt2Cx4LoICCPdILMju0=?= <unknown@forum.example>"},
      {"neither", "", "", "<unknown@forum.example>"},
      {"an ID of ASCII with a blank stays", "ABC 0001", "a ",
       "a <\"ABC 0001\"@forum.example>"},
  };
  for (const auto& c : cases) {
    const MessageFields f =
        MimeFields("00001", c.id, c.handle, "s", "99/01/01", "10:00", "");
    std::string out;
    ComposeMimeMessage(f, LogTexts(f, ShiftJis()),
                       {"forum.example", "x", "", ""}, &out);
    EXPECT_EQ(FieldOf(out, "From"), c.from) << c.what;
  }
}

// Date and time are borrowed together or not at all: a real date with the time "10:0" takes both
// from the lender. The log's own text then moves to X-Plimber-Date, so nothing it said is lost,
// and that field is left out when the date line was empty or the date is the message's own.
TEST(ComposeMimeMessageTest, ADateLineWithoutARealDateBorrowsOne) {
  const MessageFields lender =
      MimeFields("00001", "A", "a", "s", "99/03/05", "21:34", "");
  // Points into lender, which must stay alive while it is used. A BorrowedDate left at its
  // defaults stands for a log without any real date, and then no Date field is written.
  const BorrowedDate lent{&lender.MessageDate, &lender.MessageTime};
  const BorrowedDate none;
  const struct {
    const char* what;
    std::string date, time;
    const BorrowedDate* borrowed;
    std::string date_field, log_date;
  } cases[] = {
      {"its own", "99/01/01", "10:00", &lent, "1 Jan 1999 10:00:00 +0900",
       "(none)"},
      {"lent", "99/13/40", "25:70", &lent, "5 Mar 1999 21:34:00 +0900",
       "99/13/40 25:70"},
      {"a real date without a real time", "99/01/01", "10:0", &lent,
       "5 Mar 1999 21:34:00 +0900", "99/01/01 10:0"},
      {"none in the log", "99/13/40", "25:70", &none, "(none)",
       "99/13/40 25:70"},
      {"nothing to keep", "", "", &lent, "5 Mar 1999 21:34:00 +0900", "(none)"},
      {"the date line's own text outside ASCII", Sjis("９９/１/０"), "", &lent,
       "5 Mar 1999 21:34:00 +0900", "=?CP932?B?gliCWC+CUC+CTw==?="},
  };
  for (const auto& c : cases) {
    MessageFields f = MimeFields("00002", "A", "a", "s", "", "", "");
    ReadLogDate(c.date, &f.MessageDate);
    ReadLogTime(c.time, &f.MessageTime);
    MimeOrigin origin{"forum.example", "x", "", ""};
    origin.Date = c.borrowed;
    std::string out;
    ComposeMimeMessage(f, LogTexts(f, ShiftJis()), origin, &out);
    EXPECT_EQ(FieldOf(out, "Date"), c.date_field) << c.what;
    EXPECT_EQ(FieldOf(out, "X-Plimber-Date"), c.log_date) << c.what;
  }
}

TEST(ComposeMimeMessageTest, RepliesNameTheIdsTheirAncestorsWereGiven) {
  // Oldest first, as References lists them; the last one is the message answered and gives
  // In-Reply-To. Each has its number, the suffix of its name and whether the log itself gave that
  // number.
  const std::vector<Ancestor> chain = {
      {"00999", "", false}, {"00101", "-2", true}, {"00102", "", true}};
  const MessageFields f =
      MimeFields("00103", "A", "a", "s", "99/01/01", "10:00", "00102");
  MimeOrigin origin{"forum.example", "gar", "", "garage01.log"};
  origin.Ancestors = &chain;
  std::string out;
  ComposeMimeMessage(f, LogTexts(f, ShiftJis()), origin, &out);
  EXPECT_EQ(FieldOf(out, "In-Reply-To"), "<00102.gar@forum.example>");
  // A number the log did not give has an ID of the log's own.
  EXPECT_EQ(FieldOf(out, "References"),
            "<00999.gar.garage01%2Elog@forum.example>\r\n"
            " <00101-2.gar@forum.example> <00102.gar@forum.example>");
  // However long the names, the two kinds of ID never meet.
  std::string folder(400, 'f'), log(400, 'g');
  origin.FolderName = folder;
  origin.LogName = log;
  const std::vector<Ancestor> outside = {{"00999", "", false}};
  origin.Ancestors = &outside;
  ComposeMimeMessage(f, LogTexts(f, ShiftJis()), origin, &out);
  const std::string id = FieldOf(out, "In-Reply-To");
  // Two dots part number, folder and log, and the third is in forum.example. If cutting the long
  // names dropped the one before the log's name, the ID could equal that of a message in the
  // folder.
  EXPECT_EQ(std::count(id.begin(), id.end(), '.'), 3)
      << id;  // and the domain's
  // A mail line may hold 998 bytes without its CR LF. sizeof counts the literal's closing NUL as
  // well, so the limit for the value is 984, one below what would fit.
  EXPECT_LE(id.size(), 998u - sizeof("In-Reply-To: "));
}

// The reply to 101 must name the ID its own log gave that number. Since 00101.eml is taken by
// other text, "mine" becomes 00101-2 and "again" 00101-3, and the answer goes to the first of the
// two. Message 103 then lists the whole chain, with 101 found through 102.
TEST(WriteMessagesTest, WithMimeRepliesAnswerTheNamesTheirLogGave) {
  // An earlier log of the run took 00101.eml in this folder.
  testing::TempFolder out;
  std::filesystem::create_directory(testing::FsPath(out / "gar"));
  testing::LogFixture f;
  f.Load(Sjis(Message("101", "mine") + Message("101", "again") +
              "No. 102 AAA00001  a  re\r\n99/13/40 25:70 101へ\r\nbody\r\n"
              "No. 103 AAA00001  a  re\r\n99/01/02 10:00 102へ\r\nbody\r\n"));
  f.Options.Mime = MimeMode::kLogCodePage;
  // The folder is set before the name is added, because Add is given the bare file name. No such
  // file is on disk, which is why the folder holds four files afterwards and not five.
  f.Written.SetFolder(std::hash<std::string>()(out / "gar"));
  f.Written.Add("00101.eml", WrittenFiles::Fingerprint("other"));
  f.Write(out / "gar");
  const auto files = testing::FilesUnder(out / "gar");
  ASSERT_EQ(files.size(), 4u);
  const std::string& reply = files.at("00102.eml");
  EXPECT_EQ(FieldOf(files.at("00101-2.eml"), "Message-Id"),
            "<00101-2.gar@forum.example>");
  EXPECT_EQ(FieldOf(files.at("00101-3.eml"), "Message-Id"),
            "<00101-3.gar@forum.example>");
  EXPECT_EQ(FieldOf(reply, "In-Reply-To"), "<00101-2.gar@forum.example>");
  EXPECT_EQ(FieldOf(files.at("00103.eml"), "References"),
            "<00101-2.gar@forum.example> <00102.gar@forum.example>");
  // The date of the nearest message before it with a real one.
  EXPECT_EQ(FieldOf(reply, "Date"), "1 Jan 1999 10:00:00 +0900");
  EXPECT_EQ(FieldOf(reply, "X-Plimber-Date"), "99/13/40 25:70");
}

TEST(WriteMessagesTest, MimeAndMboxAreOptIn) {
  const std::string log =
      "No. 001 AAA00001  a  s\r\n99/01/01 10:00\r\nFrom here\r\n"
      "No. 002 AAA00001  a  t\r\n99/01/01 11:00 001へ\r\n";
  testing::TempFolder out;
  testing::LogFixture f;
  f.Load(Sjis(log));
  std::filesystem::create_directory(testing::FsPath(out / "lo"));
  f.Options.Mime = MimeMode::kLogCodePage;
  MboxSink mbox(out / "x.mbox", "\r\n");
  // Start opens the mailbox before any message reaches it, LogDone closes this log's part after
  // Write, and Finish with commit set ends the mailbox. Only after that is the folder read.
  mbox.Start(&f.Failures);
  f.Write(out / "lo", {&mbox});
  mbox.LogDone(0, &f.Failures);
  mbox.Finish(/*commit=*/true, &f.Failures);
  const auto files = testing::FilesUnder(out.Path());
  ASSERT_EQ(files.size(), 3u);
  const std::string& first = files.at("lo/00001.eml");
  EXPECT_NE(first.find("Message-Id: <00001.lo@forum.example>\r\n"),
            std::string::npos);
  // The mailbox holds the bytes of the .eml files, each after a separator line with sender and
  // date. The one difference is the '>' put before "From here", which a reader would otherwise
  // take for the start of another message. The search for that text cannot hit the header, where
  // "From" is followed by a colon.
  EXPECT_EQ(files.at("x.mbox"),
            "From AAA00001@forum.example Fri Jan  1 10:00:00 1999\r\n" +
                first.substr(0, first.find("From here")) + ">" +
                first.substr(first.find("From here")) +
                "From AAA00001@forum.example Fri Jan  1 11:00:00 1999\r\n" +
                files.at("lo/00002.eml"));
}

// One character gives one _, whatever its bytes: ソ is 83 5C in Shift_JIS, and its second byte is
// also the backslash, so a replacement byte by byte would go wrong. The literal with \x7F is in
// two parts because a hex escape would take the digits 12 as its own.
TEST(EmlFileNameTest, ReplacesWhatFileNamesCannotHold) {
  const struct {
    std::string number;
    const char* name;
  } cases[] = {
      {"00123", "00123.eml"},
      {"001a2", "001a2.eml"},
      {"00\\/:", "00___.eml"},
      {"*?\"<>", "_____.eml"},
      {"00|\t5", "00__5.eml"},
      {Sjis("00ソ12"), "00_12.eml"},
      {"00\x7F"
       "12",
       "00_12.eml"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EmlFileName(ShiftJis(), c.number), c.name) << c.number;
}

TEST(WriteMessagesTest, AMessageThatCannotBeWrittenFailsAlone) {
  testing::TempFolder out;
  testing::LogFixture f;
  f.Load(
      "No. 001 AAA00001  a  s\r\n99/01/01 10:00\r\n"
      "No. 002 AAA00001  a  s\r\n99/01/01 10:00\r\n"
      "No. 003 AAA00001  a  s\r\n99/01/01 10:00\r\n");
  // A folder with the name of the second message's file makes just that write fail, on any system
  // and without touching permissions.
  std::filesystem::create_directory(testing::FsPath(out / "00002.eml"));
  f.Write(out.Path());
  const LogReport& report = f.Report;
  // One failed message is enough to fail the log, though the walk goes on and the two others are
  // counted as written.
  EXPECT_EQ(report.Outcome, LogOutcome::kFailed);
  EXPECT_EQ(report.MessagesWritten, 2u);
  ASSERT_EQ(f.Failures.size(), 1u);
  const Failure& failure = f.Failures[0];
  EXPECT_EQ(failure.Path, out / "00002.eml");
  EXPECT_EQ(failure.What, Step::kWritingMessage);
  // A folder of its name is told as what it is, on every system.
  EXPECT_EQ(failure.Why, Reason::kIsFolder);
  // The messages before and after it are written whole.
  const auto files = testing::FilesUnder(out.Path());
  EXPECT_EQ(files.count("00001.eml"), 1u);
  EXPECT_EQ(files.count("00003.eml"), 1u);
}

}  // namespace
}  // namespace plimber
