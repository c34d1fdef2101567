/*
 * Checks the header pieces against fixed expected strings, and the splitting of long texts by
 * taking the words apart again. For the latter, Payloads checks each word's frame and length and
 * decodes it with DecodeBase64, which is written separately from the Base64 under test. The split
 * test then joins the payloads and walks the source text with CharSize, so a lost byte or a cut
 * inside a character shows up.
 */
#include "convert/mime_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/sjis.h"

namespace plimber {
namespace {

std::string DecodeBase64(std::string_view text) {
  static const std::string kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t group = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=') break;
    // Bits already written out may stay in the upper part of group; the shift drops them in time
    // and the mask below hides them. "Zg" gives 25 << 6 | 32 = 0x660 with 12 bits, so 0x66 goes
    // out and the 4 bits left over are ignored.
    group = group << 6 | static_cast<uint32_t>(kAlphabet.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((group >> bits) & 0xFF));
    }
  }
  return out;
}

TEST(Base64Test, EncodesTheStandardVectors) {
  // The last case holds a null and bytes above 0x7F. Its length is given because a C string would
  // end at the null, and it would fail if Base64 let a signed char spread its sign bit over the
  // group.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xFF\x00\x80", 3), "/wCA"},
  };
  for (const auto& [bytes, encoded] : cases)
    EXPECT_EQ(Base64(bytes), encoded) << bytes;
}

// The bytes each encoded word carries, after checking its frame and size.
std::vector<std::string> Payloads(const std::vector<std::string>& words,
                                  std::string_view charset, size_t first_room,
                                  size_t room) {
  const std::string head = "=?" + std::string(charset) + "?B?";
  std::vector<std::string> payloads;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    EXPECT_LE(w.size(), i == 0 ? first_room : room) << w;
    EXPECT_LE(w.size(), 75u) << w;
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(w.rfind(head, 0), 0u) << w;
    EXPECT_EQ(w.substr(w.size() - 2), "?=") << w;
    payloads.push_back(DecodeBase64(
        std::string_view(w).substr(head.size(), w.size() - head.size() - 2)));
  }
  return payloads;
}

struct SplitCase {
  const char* what;
  const CodePage* code_page;
  std::string text;
  size_t first_room, room;
};

TEST(EncodedWordsTest, SplitOnCharacterBoundariesWithinTheRoom) {
  std::string long_sjis, long_euc_0212, long_utf8;
  for (int i = 0; i < 24; ++i) {
    long_sjis += testing::Sjis("日本語のテスト");
    // The literal is split because a hex escape takes in every hex digit that follows, and 'a' is
    // one. Characters of three, one and two bytes alternate, so a cut at a fixed byte count would
    // soon fall inside one.
    long_euc_0212 +=
        "\x8F\xB0\xA1"
        "a\xA4\xD8";  // JIS X 0212, a, へ
    long_utf8 += "日本語😀";
  }
  // 67 is the 76-character line less "Subject: ", and 75 is that line less the blank that starts a
  // folded one. In the narrow case 20 leaves 4 characters beside the 16 of the frame, one base64
  // group, so the first word carries a single two-byte character.
  const SplitCase cases[] = {
      {"Shift_JIS after Subject:", &ShiftJis(), long_sjis, 67, 75},
      {"Shift_JIS in narrow room", &ShiftJis(), long_sjis, 20, 24},
      {"EUC-JP of three-byte characters", &EucJp(), long_euc_0212, 67, 75},
      {"UTF-8 of four-byte characters", &Utf8(), long_utf8, 40, 75},
      {"room beyond 75 still gives words of 75", &Utf8(), long_utf8, 200, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto words = EncodedWords(*c.code_page, c.text, c.first_room, c.room);
    // Requires at least three words, so that both first_room and room are put to use and the
    // boundary checks below have cuts to look at.
    ASSERT_GT(words.size(), 2u);
    const auto payloads =
        Payloads(words, c.code_page->MimeCharset, c.first_room, c.room);
    std::string joined;
    for (const std::string& payload : payloads) {
      // Each word ends where a character of the whole text ends.
      size_t pos = joined.size();
      joined += payload;
      while (pos < joined.size()) pos += c.code_page->CharSize(c.text, pos);
      // A cut inside a character would make pos step past the end of the joined payloads.
      EXPECT_EQ(pos, joined.size());
    }
    EXPECT_EQ(joined, c.text);
  }
}

TEST(EncodedWordsTest, ShortTextIsOneWord) {
  EXPECT_EQ(EncodedWords(ShiftJis(), testing::Sjis("へ"), 67, 75),
            std::vector<std::string>{"=?Shift_JIS?B?gtY=?="});
  EXPECT_EQ(EncodedWords(EucJp(), "\xA4\xD8", 67, 75),
            std::vector<std::string>{"=?EUC-JP?B?pNg=?="});
  // Empty text gives no words at all, not one word with an empty payload.
  EXPECT_TRUE(EncodedWords(Utf8(), "", 67, 75).empty());
}

TEST(NeedsEncodedWordsTest, OnlyTextBeyondPrintableAscii) {
  EXPECT_FALSE(NeedsEncodedWords("Re: hello (world) <x>"));
  EXPECT_FALSE(NeedsEncodedWords(""));
  EXPECT_TRUE(NeedsEncodedWords(testing::Sjis("へ")));
  EXPECT_TRUE(NeedsEncodedWords("tab\there"));
  // Every byte here is printable, so only the search for "=?" can catch it.
  EXPECT_TRUE(NeedsEncodedWords("looks =?like?= a word"));
}

TEST(MimeQuotingTest, AtomsLocalPartsAndPhrases) {
  // The dot is escaped as well, since AtomSafe makes a single part between dots; LocalPart below
  // keeps it.
  const std::pair<std::string, std::string> atoms[] = {
      {"00123", "00123"},     {"gar", "gar"},
      {"a.b", "a%2Eb"},       {"50%", "50%25"},
      {"my log", "my%20log"}, {"日記", "%E6%97%A5%E8%A8%98"},
      {"<x>@", "%3Cx%3E%40"},
  };
  for (const auto& [text, safe] : atoms) EXPECT_EQ(AtomSafe(text), safe);

  // Empty text and a leading dot are no dot-atoms and get quotes. In the last case the two bytes
  // above ASCII become escapes made of atom characters, so it needs none.
  const std::pair<std::string, std::string> local_parts[] = {
      {"XYZ01234", "XYZ01234"},
      {"a.b", "a.b"},
      {"", "\"\""},
      {"4 ABC012", "\"4 ABC012\""},
      {".abc", "\".abc\""},
      {"a\"b\\", "\"a\\\"b\\\\\""},
      {"ID\x82\xD6", "ID%82%D6"},
  };
  for (const auto& [text, local] : local_parts)
    EXPECT_EQ(LocalPart(text), local);

  const std::pair<std::string, std::string> phrases[] = {
      {"bluebird", "bluebird"},
      {"Zelk Qo", "Zelk Qo"},
      {"Zelk Re:", "\"Zelk Re:\""},
      {"a.b", "\"a.b\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
  };
  for (const auto& [text, phrase] : phrases)
    EXPECT_EQ(AsciiPhrase(text), phrase);
}

TEST(AppendFoldedFieldTest, FoldsBeforeATokenThatWouldPassTheLimit) {
  std::string out;
  AppendFoldedField("Subject", {"short"}, &out);
  EXPECT_EQ(out, "Subject: short\r\n");

  out.clear();
  const std::string word(60, 'w');
  // "From:" and the first word fill 66 columns, and the ID with its blank would make 85, so it
  // folds. The new line then holds 19, and the last word would take it to 80, so it folds again.
  AppendFoldedField("From", {word, "<ID@forum.example>", word}, &out);
  EXPECT_EQ(out,
            "From: " + word + "\r\n <ID@forum.example>\r\n " + word + "\r\n");

  // A token longer than a line still goes on the first line.
  out.clear();
  const std::string long_token(100, 'x');
  AppendFoldedField("Message-Id", {long_token}, &out);
  EXPECT_EQ(out, "Message-Id: " + long_token + "\r\n");
}

}  // namespace
}  // namespace plimber
