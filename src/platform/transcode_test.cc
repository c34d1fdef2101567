// The system's converters, as the program sets them up, on the characters
// that set Windows' Japanese code pages apart. The expected UTF-8 texts are
// Python's: its cp932 codec for Shift_JIS; for EUC-JP its euc_jis_2004
// where that agrees with the Microsoft mapping, else cp932 of the same
// character, which is the mapping EUC-JP-MS follows.
#include "platform/transcode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace plimber::platform {
namespace {

using From = Utf8Transcoder::From;

// The code pages the conversion reads, as the systems know them.
constexpr From kSjis{"CP932", 932};
constexpr From kEuc{"EUC-JP-MS", 20932};

std::string Name(const From& from) { return std::string(from.IconvName); }

std::optional<std::string> Convert(From from, std::string_view bytes) {
  Utf8Transcoder transcoder;
  std::string error;
  EXPECT_TRUE(transcoder.Open(from, &error)) << error;
  std::string out;
  if (!transcoder.Append(bytes, &out)) return std::nullopt;
  return out;
}

struct Case {
  const char* what;
  From from;
  std::string bytes;
  // nullopt: the text does not convert.
  std::optional<std::string> utf8;
};

const std::nullopt_t kRefused = std::nullopt;

TEST(TranscodeTest, CharactersOfBothCodePages) {
  const Case cases[] = {
      {"ASCII, backslash and tilde kept", kSjis, "No. 1 \\~", "No. 1 \\~"},
      {"empty text", kSjis, "", ""},
      {"kanji", kSjis, "\x8A\xBF", "\xE6\xBC\xA2"},
      {"half-width katakana", kSjis, "\xB6\xC0", "\xEF\xBD\xB6\xEF\xBE\x80"},
      {"circled digit one (NEC row 13)", kSjis, "\x87\x40", "\xE2\x91\xA0"},
      {"circled digit two", kSjis, "\x87\x41", "\xE2\x91\xA1"},
      {"roman numeral one", kSjis, "\x87\x54", "\xE2\x85\xA0"},
      {"small roman numeral one (NEC-selected IBM)", kSjis, "\xEE\xEF",
       "\xE2\x85\xB0"},
      {"small roman numeral one (IBM)", kSjis, "\xFA\x40", "\xE2\x85\xB0"},
      {"parenthesised kabushiki", kSjis, "\x87\x8A", "\xE3\x88\xB1"},
      {"numero sign", kSjis, "\x87\x82", "\xE2\x84\x96"},
      {"NEC-selected IBM kanji", kSjis, "\xED\x40", "\xE7\xBA\x8A"},
      {"IBM kanji", kSjis, "\xFB\x40", "\xE6\xB6\x96"},
      {"fullwidth tilde, not the wave dash", kSjis, "\x81\x60", "\xEF\xBD\x9E"},
      {"parallel", kSjis, "\x81\x61", "\xE2\x88\xA5"},
      {"fullwidth minus", kSjis, "\x81\x7C", "\xEF\xBC\x8D"},
      {"fullwidth not sign", kSjis, "\x81\xCA", "\xEF\xBF\xA2"},
      {"user-defined character", kSjis, "\xF0\x40", "\xEE\x80\x80"},
      {"mixed line", kSjis, "No. 7 \x87\x40\xB6 \x8A\xBF\r\n",
       "No. 7 \xE2\x91\xA0\xEF\xBD\xB6 \xE6\xBC\xA2\r\n"},
      {"lead byte at the end", kSjis, "ab\x82", kRefused},
      {"lead byte before a blank", kSjis, "\x82 b", kRefused},
      {"unassigned pair", kSjis, "\x85\x40", kRefused},
      {"byte 0x80", kSjis, "a\x80", kRefused},
      {"byte 0xA0", kSjis, "\xA0", kRefused},
      {"byte 0xFD", kSjis, "\xFD", kRefused},
      {"byte 0xFF", kSjis, "\xFF", kRefused},

      {"ASCII", kEuc, "No. 1 \\~", "No. 1 \\~"},
      {"kanji", kEuc, "\xB4\xC1", "\xE6\xBC\xA2"},
      {"half-width katakana", kEuc, "\x8E\xB6\x8E\xC0",
       "\xEF\xBD\xB6\xEF\xBE\x80"},
      {"user-defined character", kEuc, "\xF5\xA1", "\xEE\x80\x80"},
      {"lead byte at the end", kEuc, "ab\xB4", kRefused},
      {"pair with a second byte below 0xA1", kEuc, "\xB0\x21", kRefused},
      {"katakana byte out of range", kEuc, "\x8E\xE0", kRefused},
      {"C1 control byte", kEuc, "\x85", kRefused},
      {"byte 0xA0", kEuc, "\xA0", kRefused},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Convert(c.from, c.bytes), c.utf8)
        << Name(c.from) << ": " << c.what;
  }
}

// Where the converters of the two systems differ: iconv's EUC-JP-MS has
// Microsoft's mapping, the NEC row 13 and JIS X 0212; code page 20932 has
// the JIS mapping and neither of the others.
TEST(TranscodeTest, EucJpAsEachSystemConvertsIt) {
  struct SystemCase {
    const char* what;
    std::string bytes;
    std::optional<std::string> posix;
    std::optional<std::string> windows;
  };
  const SystemCase cases[] = {
      {"circled digit one", "\xAD\xA1", "\xE2\x91\xA0", kRefused},
      {"parenthesised kabushiki", "\xAD\xEA", "\xE3\x88\xB1", kRefused},
      {"tilde row 1 cell 33", "\xA1\xC1", "\xEF\xBD\x9E", "\xE3\x80\x9C"},
      {"parallel", "\xA1\xC2", "\xE2\x88\xA5", "\xE2\x80\x96"},
      {"not sign", "\xA2\xCC", "\xEF\xBF\xA2", "\xC2\xAC"},
      {"JIS X 0212 kanji", "\x8F\xB0\xA1", "\xE4\xB8\x82", kRefused},
      {"small roman numeral one (IBM)", "\x8F\xF3\xF3", "\xE2\x85\xB0",
       kRefused},
  };
  for (const SystemCase& c : cases) {
#ifdef _WIN32
    EXPECT_EQ(Convert(kEuc, c.bytes), c.windows) << c.what;
#else
    EXPECT_EQ(Convert(kEuc, c.bytes), c.posix) << c.what;
#endif
  }
}

TEST(TranscodeTest, AppendsAfterWhatIsThereAndLeavesItOnFailure) {
  for (const From& from : {kSjis, kEuc}) {
    Utf8Transcoder transcoder;
    std::string error;
    ASSERT_TRUE(transcoder.Open(from, &error)) << error;
    std::string out = "Subject: ";
    EXPECT_TRUE(transcoder.Append(
        from.WindowsCodePage == kSjis.WindowsCodePage ? "\x8A\xBF" : "\xB4\xC1",
        &out));
    EXPECT_EQ(out, "Subject: \xE6\xBC\xA2") << Name(from);
    // Characters that convert before the broken byte are not kept either.
    EXPECT_FALSE(transcoder.Append("abc\x80", &out));
    EXPECT_EQ(out, "Subject: \xE6\xBC\xA2") << Name(from);
  }
}

TEST(TranscodeTest, ATextCutInsideACharacterLeavesNothingForTheNext) {
  Utf8Transcoder transcoder;
  std::string error;
  ASSERT_TRUE(transcoder.Open(kSjis, &error)) << error;
  std::string out;
  EXPECT_FALSE(transcoder.Append("x\x8A", &out));
  // 0xBF alone is a half-width katakana; after 0x8A it would be a kanji.
  EXPECT_TRUE(transcoder.Append("\xBF", &out));
  EXPECT_EQ(out, "\xEF\xBD\xBF");
}

TEST(TranscodeTest, AnUnopenedTranscoderConvertsNothing) {
  Utf8Transcoder transcoder;
  std::string out = "kept";
  EXPECT_FALSE(transcoder.Append("abc", &out));
  EXPECT_EQ(out, "kept");
}

TEST(TranscodeTest, LongTextsOfCharactersThatGrowMost) {
  // Half-width katakana grow from one byte to three; a long body of them
  // converts whole.
  const std::string kana(30000, '\xB6');
  std::string expected;
  for (size_t i = 0; i < kana.size(); ++i) expected += "\xEF\xBD\xB6";
  EXPECT_EQ(Convert(kSjis, kana), expected);
  EXPECT_EQ(Convert(kSjis, kana + "\x80"), std::nullopt);
}

}  // namespace
}  // namespace plimber::platform
