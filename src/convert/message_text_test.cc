// A message's bytes handed over in pieces: whatever the pieces, what comes
// out is what the whole would give.
#include "convert/message_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "convert/code_page.h"
#include "convert/message_sink.h"
#include "convert/quoted_printable.h"
#include "convert/stable_hash.h"
#include "platform/transcode.h"

namespace plimber {
namespace {

class Collect : public platform::PieceTaker {
 public:
  bool Take(std::string_view piece, bool) override {
    bytes.append(piece);
    ++pieces;
    return true;
  }
  std::string bytes;
  size_t pieces = 0;
};

// The message as a mailbox holds it, a line at a time: what MailboxLines
// must give however the message is cut.
std::string MailboxOf(std::string_view message, std::string_view line_end,
                      bool quote_from) {
  std::string out;
  for (size_t pos = 0; pos < message.size();) {
    size_t end = message.find('\n', pos);
    end = end == std::string_view::npos ? message.size() : end + 1;
    std::string_view line = message.substr(pos, end - pos);
    pos = end;
    const size_t gt = line.find_first_not_of('>');
    if (quote_from && gt != std::string_view::npos &&
        line.substr(gt, 5) == "From ")
      out.push_back('>');
    if (line.ends_with("\r\n")) {
      out.append(line.substr(0, line.size() - 2)).append(line_end);
    } else {
      out.append(line);
    }
  }
  return out;
}

TEST(MailboxLinesTest, GiveTheSameBytesHoweverTheMessageIsCut) {
  const std::string messages[] = {
      "Subject: a\r\n\r\nbody\r\n\r\n\r\n",
      "From here\r\n>From there\r\n>>>From \r\n>Fro\r\nFrom\r\n",
      "a lone CR\rand a lone LF\nin a line\r\n",
      "ends in a CR\r",
      "ends with no line end, From x",
      ">>>>",
      "From ",
      "\r\n\r\n>From\r\n From \r\n",
      "",
  };
  for (const bool quote : {true, false}) {
    for (const std::string_view end : {"\r\n", "\n"}) {
      for (const std::string& message : messages) {
        const std::string expected = MailboxOf(message, end, quote);
        // Whole, cut at every place, and one byte a piece.
        for (size_t cut = 0; cut <= message.size() + 1; ++cut) {
          Collect out;
          MailboxLines lines(end, quote, out);
          if (cut <= message.size()) {
            lines.Take(std::string_view(message).substr(0, cut), false);
            lines.Take(std::string_view(message).substr(cut), false);
          } else {
            for (const char c : message) lines.Take({&c, 1}, false);
          }
          EXPECT_TRUE(lines.Finish());
          EXPECT_EQ(out.bytes, expected)
              << message << " cut at " << cut << " quote " << quote;
        }
      }
    }
  }
}

TEST(MailboxLinesTest, AreReadyForTheNextMessageAfterFinish) {
  // What one message left unsaid (a CR, the start of "From ") is told at
  // its end and does not reach the next.
  Collect out;
  MailboxLines lines("\n", true, out);
  lines.Take("x\r\n>Fro", true);
  lines.Finish();
  lines.Take("From y\r", true);
  lines.Finish();
  EXPECT_EQ(out.bytes, "x\n>Fro>From y\r");
}

TEST(GatheredPiecesTest, SmallPiecesGoOnTogetherABigOneAsItIs) {
  Collect out;
  std::string buffer;
  GatheredPieces gathered(8, &buffer, out);
  for (const std::string_view piece : {"ab", "cd", "ef", "gh", "ij"})
    gathered.Take(piece, false);
  const std::string big(20, 'x');
  gathered.Take(big, false);
  gathered.Take("z", false);
  EXPECT_TRUE(gathered.Flush());
  EXPECT_EQ(out.bytes, "abcdefghij" + big + "z");
  // "abcdefgh", "ij", the big one, "z".
  EXPECT_EQ(out.pieces, 4u);
}

TEST(StableHashTest, IsTheSameForBytesInAnyPieces) {
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes.push_back(static_cast<char>(i * 37));
  const uint64_t whole = StableHash(bytes);
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    StableHasher hasher(bytes.size());
    hasher.Add(std::string_view(bytes).substr(0, cut / 2));
    hasher.Add(std::string_view(bytes).substr(cut / 2, cut - cut / 2));
    hasher.Add(std::string_view(bytes).substr(cut));
    EXPECT_EQ(hasher.Value(), whole) << cut;
  }
  // What the names of a Maildir hold must not change from build to build.
  EXPECT_NE(StableHash("a"), StableHash("b"));
  EXPECT_NE(StableHash(std::string(8, '\0')), StableHash(std::string(9, '\0')));
}

// A body bigger than one converted whole: long lines, lines of one byte,
// blanks before line ends, '=', "From " at line starts and Shift_JIS
// characters across every piece boundary.
std::string BigBody() {
  const std::string sjis = "\x93\xfa\x96\x7b\x8c\xea";  // three characters
  std::string body;
  while (body.size() < kBodyInPieces + (kBodyInPieces >> 2)) {
    body += "From the start " + sjis + " =a blank \r\n";
    body += std::string(3000, 'x') + sjis + "\t\r\n";
    body += "\r\n.\r\n";
    for (int i = 0; i < 200; ++i) body += sjis;
    body += "\r\n";
  }
  // One line longer than any piece.
  for (size_t i = 0; i < (size_t{200} << 10) / sjis.size(); ++i) body += sjis;
  body += "\r\nlast";
  return body;
}

TEST(MessageTextTest, ABodyCodedInPiecesIsTheBodyCodedWhole) {
  const std::string body = BigBody();
  platform::Utf8Transcoder to_utf8;
  std::string error;
  ASSERT_TRUE(to_utf8.Open(ShiftJis().System, &error)) << error;
  std::string utf8;
  ASSERT_TRUE(to_utf8.Append(body, &utf8));

  const struct {
    const char* what;
    platform::Utf8Transcoder* to_utf8;
    bool quoted;
    std::string expected;
  } cases[] = {
      {"quoted-printable", nullptr, true, ""},
      {"UTF-8", &to_utf8, false, utf8},
      {"UTF-8, quoted-printable", &to_utf8, true, ""},
  };
  for (const auto& c : cases) {
    std::string expected = c.expected;
    if (c.quoted) AppendQuotedPrintable(c.to_utf8 ? utf8 : body, &expected);
    CodedBody coded{body, c.to_utf8, &ShiftJis(), c.quoted, 0};
    uint64_t size = 0;
    bool needs_quoting = false;
    std::string buffer;
    ASSERT_TRUE(MeasureCodedBody(coded, &size, &needs_quoting, &buffer));
    EXPECT_EQ(size, expected.size()) << c.what;
    // The last line is longer than 8bit may carry.
    EXPECT_EQ(needs_quoting, !c.quoted) << c.what;
    coded.Size = size;
    MessageText text;
    text.Set("Head: x\r\n\r\n", coded, "\r\n\r\n");
    const std::string whole = "Head: x\r\n\r\n" + expected + "\r\n\r\n";
    // Twice: a text is handed over once for each output.
    for (int round = 0; round < 2; ++round) {
      Collect out;
      EXPECT_TRUE(text.Pieces(out)) << c.what;
      EXPECT_EQ(text.Size(), whole.size()) << c.what;
      EXPECT_TRUE(out.bytes == whole) << c.what;
      EXPECT_GT(out.pieces, 3u) << c.what;
    }
  }
}

TEST(MessageTextTest, ABodyThatDoesNotConvertIsToldSo) {
  std::string body = BigBody();
  body[body.size() / 2] = '\xff';  // no Shift_JIS character
  platform::Utf8Transcoder to_utf8;
  std::string error;
  ASSERT_TRUE(to_utf8.Open(ShiftJis().System, &error)) << error;
  const CodedBody coded{body, &to_utf8, &ShiftJis(), false, 0};
  uint64_t size = 0;
  bool needs_quoting = false;
  std::string buffer;
  EXPECT_FALSE(MeasureCodedBody(coded, &size, &needs_quoting, &buffer));
}

TEST(MessageTextTest, APlainTextIsItsPiecesAsTheyStand) {
  const std::string head = "Subject: s\r\n\r\n", body = "b\r\n";
  MessageText text;
  text.Set(head, body, "\r\n\r\n");
  Collect out;
  EXPECT_TRUE(text.Pieces(out));
  EXPECT_EQ(out.bytes, "Subject: s\r\n\r\nb\r\n\r\n\r\n");
  EXPECT_EQ(text.Size(), out.bytes.size());
  EXPECT_EQ(text.Head(), head);
  std::string appended = "x";
  AppendBytes(text, &appended);
  EXPECT_EQ(appended, "x" + out.bytes);
}

}  // namespace
}  // namespace plimber
