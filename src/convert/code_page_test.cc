/*
 * Pins down how bytes are cut into characters, how a code page is looked up and guessed, and how a
 * line is addressed by columns built on that cutting. Nearly all of it is table-driven: a row
 * pairs raw bytes with the expected result, and its label is printed on failure. The segmentation
 * tests come first because detection and columns both step through text with the same CharSize
 * functions, so a mistake there also shows up in the later tests. No state passes from one test to
 * another.
 */
#include "convert/code_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "convert/columns.h"
#include "testing/temp_folder.h"

namespace plimber {
namespace {

// Byte lengths of the characters of `text`.
std::vector<size_t> Segments(const CodePage& code_page, std::string_view text) {
  // The loop ends because CharSize returns at least 1 and never reaches past the end, so the sizes
  // add up to the length of the text.
  std::vector<size_t> sizes;
  for (size_t pos = 0; pos < text.size();) {
    sizes.push_back(code_page.CharSize(text, pos));
    pos += sizes.back();
  }
  return sizes;
}

struct SegmentCase {
  const char* what;
  // Some literals below are split in two because a hex escape takes in each hex digit that
  // follows: "\x5C" joined to "a" would read as one escape, \x5Ca.
  std::string bytes;
  std::vector<size_t> sizes;
};

// A pair counts as one character only if both bytes are in range: the trail must be 0x40 to 0x7E
// or 0x80 to 0xFC, so 0x7F and 0xFD mark the gaps. When a pair fails, the lead byte alone is one
// character and the next byte is looked at afresh, so 0x82 before "1" gives 1, 1 and the digit is
// not swallowed.
TEST(ShiftJisTest, SegmentsCharacters) {
  const SegmentCase cases[] = {
      {"ASCII", "No. 1", {1, 1, 1, 1, 1}},
      {"hiragana he", "\x82\xD6", {2}},
      {"trail byte in the ASCII range",
       "\x83\x5C"
       "a",
       {2, 1}},
      {"lead bytes from E0", "\xE0\x40\xFC\xFC", {2, 2}},
      {"half-width katakana are single bytes", "\xB1\xDF", {1, 1}},
      {"lone lead byte at the end", "a\x82", {1, 1}},
      {"lead byte before a byte that cannot trail",
       "\x82"
       "1",
       {1, 1}},
      {"lead byte before 0x7F", "\x82\x7F", {1, 1}},
      {"lead byte before 0xFD", "\x82\xFD", {1, 1}},
      {"0x80 and 0xA0 are not lead bytes", "\x80\x40\xA0\x40", {1, 1, 1, 1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Segments(ShiftJis(), c.bytes), c.sizes) << c.what;
}

// An ill-formed sequence comes apart into single bytes instead of being skipped as a whole. 0xC0
// 0xAF would be a two-byte spelling of "/", and 0xED 0xA0 0x80 would decode to U+D800; UTF-8
// forbids both.
TEST(Utf8Test, SegmentsCharactersAndKeepsBrokenBytesSingle) {
  const SegmentCase cases[] = {
      {"ASCII and kana", "a\xE3\x81\xB8", {1, 3}},
      {"four bytes", "\xF0\x9F\x98\x80", {4}},
      {"truncated", "\xE3\x81", {1, 1}},
      {"overlong", "\xC0\xAF", {1, 1}},
      {"surrogate", "\xED\xA0\x80", {1, 1, 1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Segments(Utf8(), c.bytes), c.sizes) << c.what;
}

// The lead byte sets the size, and the bytes after it must lie in 0xA1 to 0xFE. In 0x8F 0xB0 "a"
// the first byte asks for three bytes but "a" is out of range, so it stands alone; 0xB0 then asks
// for two, fails on the same "a", and stands alone too.
TEST(EucJpTest, SegmentsCharacters) {
  // Bytes from Python's euc_jp codec.
  const SegmentCase cases[] = {
      {"ideographic space and he", "\xA1\xA1\xA4\xD8", {2, 2}},
      {"half-width katakana after 0x8E",
       "\x8E\xB1"
       "a",
       {2, 1}},
      {"JIS X 0212 after 0x8F", "\x8F\xB0\xA1", {3}},
      {"lone lead byte at the end", "a\xA4", {1, 1}},
      {"lead byte before ASCII",
       "\xA4"
       "1",
       {1, 1}},
      {"0x8F with one byte only",
       "\x8F\xB0"
       "a",
       {1, 1, 1}},
      {"bytes below 0xA1 stand alone", "\x80\xA0\xFF", {1, 1, 1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Segments(EucJp(), c.bytes), c.sizes) << c.what;
  EXPECT_EQ(EucJp().IdeographicSpace, "\xA1\xA1");
  EXPECT_EQ(EucJp().ReplyMark, "\xA4\xD8");
}

// Names match exactly, case included, so the MIME spelling "Shift_JIS" finds nothing although
// "shift_jis" does. Comparing addresses works because each accessor returns a reference to one
// constant object.
TEST(CodePageTest, NamedByTheirSettingNames) {
  EXPECT_EQ(CodePageNamed("shift_jis"), &ShiftJis());
  EXPECT_EQ(CodePageNamed("euc-jp"), &EucJp());
  EXPECT_EQ(CodePageNamed("utf-8"), &Utf8());
  EXPECT_EQ(CodePageNamed("auto"), nullptr);
  EXPECT_EQ(CodePageNamed("Shift_JIS"), nullptr);
  EXPECT_EQ(ShiftJis().MimeCharset, "Shift_JIS");
  EXPECT_EQ(EucJp().MimeCharset, "EUC-JP");
  EXPECT_EQ(Utf8().MimeCharset, "UTF-8");
}

TEST(CodePageTest, TellsShiftJisTextWithTheWindowsExtensions) {
  const struct {
    const char* what;
    std::string bytes;
    bool extended;
  } cases[] = {
      {"plain kanji and kana", "\x8A\xBF\x8E\x9A\xB6\xC5", false},
      {"① of NEC's row 13", "a\x87\x40", true},
      {"㈱", "\x87\x8A", true},
      {"NEC's selection of the IBM extensions", "\xED\x40", true},
      {"the same, second half", "\xEE\xEF", true},
      {"the IBM extensions", "\xFA\x40\xFC\x4B", true},
      // 0x87 and 0xED as second bytes, and lead bytes without a second.
      {"an extension lead byte as a trail byte", "\x81\x87\x88\xED", false},
      {"a lead byte at the end", "abc\x87", false},
      {"an unassigned row", "\x85\x40", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UsesWindowsExtensions(c.bytes), c.extended) << c.what;
  // The two Shift_JIS pages must cut text alike, so that changing the charset name for a message
  // moves no character boundary.
  EXPECT_EQ(WindowsShiftJis().MimeCharset, "CP932");
  EXPECT_EQ(WindowsShiftJis().CharSize, ShiftJis().CharSize);
}

struct DetectCase {
  const char* what;
  std::string bytes;
  const CodePage* expected;
};

TEST(DetectCodePageTest, TellsTheCodePageFromTheBytes) {
  // Texts encoded with Python's cp932, euc_jp and utf-8 codecs.
  const std::string reply_sjis =
      "No. 102 GRN00345  \x83g\x83}\x83g \x8D"
      "D\x82\xAB  Re: \x8Ft\x82"
      "\xCC\x8E\xED\x82\xDC\x82\xAB\r\n99/03/01 22:40 101\x82\xD6\r\n"
      "\x82\xDD\x82\xC7\x82\xE8\x82\xB3\x82\xF1\x81"
      "A\x82\xB1\x82\xF1"
      "\x82\xCE\x82\xF1\x82\xCD\x81"
      "B\r\n";
  // Read as Shift_JIS, this text fails at the bytes 0xBC 0xEF 0xA4: 0xBC is a half-width katakana,
  // but 0xEF then takes 0xA4 as its trail byte and lands in a row that plausible Shift_JIS may not
  // use.
  const std::string reply_euc =
      "No. 102 GRN00345  \xA5\xC8\xA5\xDE\xA5\xC8 \xB9\xA5\xA4\xAD  Re: "
      "\xBD\xD5\xA4\xCE\xBC\xEF\xA4\xDE\xA4\xAD\r\n99/03/01 22:40 101"
      "\xA4\xD8\r\n\xA4\xDF\xA4\xC9\xA4\xEA\xA4\xB5\xA4\xF3\xA1\xA2\xA4"
      "\xB3\xA4\xF3\xA4\xD0\xA4\xF3\xA4\xCF\xA1\xA3\r\n";
  // UTF-8 is tried first, then EUC-JP, and Shift_JIS takes the rest. The half-width EUC-JP row
  // turns on a ratio: as Shift_JIS it has 20 single katakana, 8 of them 0xA4 or 0xA5, and 8 * 3 =
  // 24 is not below 20, so it is implausible. The bytes of 山田 give 4 katakana with none of those
  // two, and 0 is below 4, so Shift_JIS wins. 0xC3 0x80 is UTF-8 because 0x80 has no place in
  // plausible Shift_JIS.
  const DetectCase cases[] = {
      {"a Shift_JIS log with replies", reply_sjis, &ShiftJis()},
      {"the same log in EUC-JP", reply_euc, &EucJp()},
      {"the same log in UTF-8",
       "No. 102 GRN00345  トマト 好き  Re: 春の種まき\r\n"
       "99/03/01 22:40 101へ\r\nみどりさん、こんばんは。\r\n",
       &Utf8()},
      {"ASCII only", "No. 001 ABC01234  Zelk  Hello\r\n99/01/02 03:04\r\n",
       &ShiftJis()},
      {"empty", "", &ShiftJis()},
      // Shift_JIS that is also valid EUC-JP or UTF-8 byte for byte.
      {"Shift_JIS half-width katakana ﾐﾄﾞﾘ ﾃｽﾄﾃﾞｽ, valid EUC-JP",
       "No. 001 ABC01234  \xD0\xC4\xDE\xD8  \xC3\xBD\xC4\xC3\xDE\xBD\r\n",
       &ShiftJis()},
      {"Shift_JIS half-width katakana ﾃｱ, valid UTF-8",
       "No. 001 ABC01234  \xC3\xB1\r\n", &ShiftJis()},
      {"Shift_JIS kanji from lead E0 with half-width katakana",
       "No. 001 ABC01234 \xE0@\xB1\r\n", &ShiftJis()},
      {"Shift_JIS with a lone lead byte", reply_sjis + "\x82", &ShiftJis()},
      {"Shift_JIS with bytes that fit no code page", reply_sjis + "\x80\xFF",
       &ShiftJis()},
      // EUC-JP.
      {"EUC-JP half-width katakana and kana",
       "\x8E\xB6\x8E\xC0\x8E\xB6\x8E\xC5\xA4\xCE\xA5\xC6\xA5\xAD\xA5\xB9"
       "\xA5\xC8\xA1\xA2\xA4\xC7\xA4\xB9\xA4\xCD\xA1\xA3\r\n",
       &EucJp()},
      {"EUC-JP with a broken byte is not EUC-JP", reply_euc + "\xFF",
       &ShiftJis()},
      // Too little to tell: kanji 山田 in EUC-JP read as plain Shift_JIS
      // half-width katakana.
      {"EUC-JP that is plausible Shift_JIS", "\xBB\xB3\xC5\xC4\r\n",
       &ShiftJis()},
      // UTF-8.
      {"UTF-8 with a broken byte is not UTF-8", "No. 001 ABC01234  へ\xFF\r\n",
       &ShiftJis()},
      {"UTF-8 of two-byte characters that read as Shift_JIS katakana",
       "caf\xC3\xA9\r\n", &ShiftJis()},
      {"UTF-8 of two-byte characters that cannot be Shift_JIS", "\xC3\x80\r\n",
       &Utf8()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DetectCodePage(c.bytes).Name, c.expected->Name) << c.what;
}

TEST(DetectCodePageTest, TheBundledSamplesAreShiftJis) {
  for (const char* name : {"garden01.log", "garden02.log", "travel99.log"}) {
    const std::string bytes =
        testing::ReadFileBytes(std::string(PLIMBER_SAMPLES_DIR) + "/" + name);
    // Empty text is also detected as Shift_JIS, so without this check a sample that yielded no
    // bytes would pass.
    ASSERT_FALSE(bytes.empty()) << name;
    EXPECT_EQ(DetectCodePage(bytes).Name, "shift_jis") << name;
  }
}

// Columns count from 1, and a range is cut down to the columns that exist. Take(-1, 4) asks for
// columns -1 to 2 and gets "ab"; the places before column 1 use up part of the count instead of
// shifting the range.
TEST(ColumnsTest, TakesExistingColumnsOnly) {
  Columns columns;
  const std::string line =
      "ab\x82\xD6"
      "cd";  // a b へ c d
  columns.Assign(ShiftJis(), line);
  EXPECT_EQ(columns.Count(), 5);
  EXPECT_EQ(columns.At(3), "\x82\xD6");
  EXPECT_EQ(columns.At(0), "");
  EXPECT_EQ(columns.At(6), "");
  EXPECT_EQ(columns.Take(2, 3),
            "b\x82\xD6"
            "c");
  EXPECT_EQ(columns.Take(-1, 4), "ab");
  EXPECT_EQ(columns.Take(4, 10), "cd");
  EXPECT_EQ(columns.Take(7, 2), "");
  // A limit counts characters, not bytes, and assigning again replaces the earlier columns.
  columns.Assign(ShiftJis(), line, 2);
  EXPECT_EQ(columns.Count(), 2);
}

// Every range of columns, against the characters counted one by one, for
// lines that begin with single-byte characters or not, with limits that fall
// inside and after them, and for lines long enough that their columns span
// several blocks of the index, in characters of up to four bytes.
TEST(ColumnsTest, AgreesWithCountingCharactersOneByOne) {
  // These come to 301 and 201 columns, so the limit of 70 below cuts both of them short.
  std::string long_mixed = "\x82\xD6";
  for (int i = 0; i < 300; ++i) long_mixed += i % 3 == 0 ? "\x83\x5C" : "a";
  std::string long_utf8 = "x";
  for (int i = 0; i < 200; ++i)
    long_utf8 += i % 2 == 0 ? "\xF0\x9F\x8C\xB8" : "b";
  const struct {
    const CodePage& code_page;
    std::string line;
  } lines[] = {
      {ShiftJis(), ""},
      {ShiftJis(), "plain ASCII"},
      {ShiftJis(), "\x82\xD6\x82\xD6"},
      {ShiftJis(),
       "ab\x82\xD6"
       "cd\x83\x5C"
       "e"},
      {ShiftJis(),
       "\x82\xD6"
       "abc"},
      {ShiftJis(),
       "No. 042\x81\x40"
       "ABC\x82"},
      {ShiftJis(), long_mixed},
      {Utf8(), long_utf8},
  };
  Columns columns;
  for (const auto& [code_page, line] : lines) {
    const std::vector<size_t> sizes = Segments(code_page, line);
    for (size_t limit :
         {size_t{0}, size_t{1}, size_t{3}, size_t{70}, SIZE_MAX}) {
      columns.Assign(code_page, line, limit);
      const size_t count = std::min(limit, sizes.size());
      // Stops the test here on a wrong count, before the ranges are compared against it.
      ASSERT_EQ(columns.Count(), static_cast<int64_t>(count)) << line;
      std::vector<std::string> chars;
      // The increment of i comes after the body, so pos moves on by the size of the character just
      // copied.
      for (size_t i = 0, pos = 0; i < count; pos += sizes[i++])
        chars.push_back(line.substr(pos, sizes[i]));
      // Starts two columns before the first and ends two after the last, so ranges overhang both
      // ends: c = -2 with n = 4 covers -2 to 1 and must give the first character alone.
      for (int64_t c = -2; c <= static_cast<int64_t>(count) + 2; ++c) {
        for (int64_t n = 0; n <= 4; ++n) {
          std::string expected;
          for (int64_t k = c; k < c + n; ++k)
            if (k >= 1 && k <= static_cast<int64_t>(count))
              expected += chars[static_cast<size_t>(k - 1)];
          EXPECT_EQ(columns.Take(c, n), expected)
              << line << " limit " << limit << " c " << c << " n " << n;
        }
      }
    }
  }
}

}  // namespace
}  // namespace plimber
