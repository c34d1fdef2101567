// The converter asked once for each character gives what the system's
// converter gives for the whole text, byte for byte, converting or not.
#include "convert/character_converter.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/transcode.h"

namespace plimber {
namespace {

// What the system's converter makes of `text` as a whole, and whether it
// converts.
struct Whole {
  bool Converts;
  std::string Utf8;
};

class CharacterConverterTest : public ::testing::Test {
 protected:
  void Expect(const CodePage& page, const std::string& text) {
    platform::Utf8Transcoder& system = SystemFor(page);
    Whole whole{false, "kept"};
    whole.Converts = system.Append(text, &whole.Utf8);
    CharacterConverter* converter = converters_.Ready(page, &error_);
    ASSERT_NE(converter, nullptr) << error_;
    // Twice: the second time from the answers kept.
    for (int time = 0; time < 2; ++time) {
      std::string out = "kept";
      const bool converts = converter->Append(text, &out);
      ASSERT_EQ(converts, whole.Converts) << Hex(text);
      ASSERT_EQ(out, whole.Utf8) << Hex(text);
    }
  }

  static std::string Hex(const std::string& text) {
    std::string hex;
    for (unsigned char c : text) {
      static const char kDigits[] = "0123456789abcdef";
      hex += kDigits[c >> 4];
      hex += kDigits[c & 15];
      hex += ' ';
    }
    return hex;
  }

 private:
  platform::Utf8Transcoder& SystemFor(const CodePage& page) {
    for (auto& [p, system] : systems_)
      if (p == &page) return *system;
    auto& entry = systems_.emplace_back(
        &page, std::make_unique<platform::Utf8Transcoder>());
    std::string error;
    EXPECT_TRUE(entry.second->Open(page.System, &error)) << error;
    return *entry.second;
  }

  std::vector<std::pair<const CodePage*,
                        std::unique_ptr<platform::Utf8Transcoder>>>
      systems_;
  CharacterConverters converters_;
  std::string error_;
};

TEST_F(CharacterConverterTest, TextsThatConvertAndTextsThatDoNot) {
  std::string ascii;
  for (int c = 0; c < 0x80; ++c) ascii += static_cast<char>(c);
  const std::vector<std::pair<const CodePage*, std::string>> cases = {
      {&ShiftJis(), ascii},
      {&ShiftJis(), "\x82\xa0\x82\xa2\x81\x40 \x8e\xed\x8e\x71"},
      {&ShiftJis(), "abc\x82"},                   // a first byte at the end
      {&ShiftJis(), "\x82" "a\x82\xa0"},          // one with no second
      {&ShiftJis(), "\x82\x7f\x82\xa0"},          // a second byte that is none
      {&ShiftJis(), "\xb1\xb2\xdf\xa1 half-width"},
      {&ShiftJis(), "\x80 \xa0 \xfd \xfe \xff"},  // bytes Windows alone maps
      {&ShiftJis(), "\x87\x40\xed\x40\xfa\x40"},  // NEC and IBM extensions
      {&ShiftJis(), "\xf0\x40 user-defined"},
      {&ShiftJis(), "\x81\x5f\x81\x60\x81\x61\x81\x7c"},  // \ ~ || -
      {&ShiftJis(), std::string("\x82\xa0\0\x82\xa2", 5)},
      {&EucJp(), "\xa4\xa2\xa4\xa4 \x8e\xb1 \x8f\xb0\xa1"},  // 3-byte too
      {&EucJp(), "\xa4\xa2\x8f"},
      {&EucJp(), "\xa4\x41"},
      {&EucJp(), "\xad\xa1\xf5\xa1"},
  };
  for (const auto& [page, text] : cases) Expect(*page, text);
  // Every byte alone, after ASCII and before it.
  for (int b = 0x80; b < 0x100; ++b) {
    const std::string one(1, static_cast<char>(b));
    Expect(ShiftJis(), "x" + one + "y");
    Expect(EucJp(), "x" + one + "y");
  }
}

TEST_F(CharacterConverterTest, EveryPairOfBytesOfShiftJis) {
  for (unsigned lead = 0x80; lead <= 0xFF; ++lead)
    for (unsigned trail = 0x30; trail <= 0xFF; ++trail)
      Expect(ShiftJis(), std::string{'a', static_cast<char>(lead),
                                     static_cast<char>(trail), 'b'});
}

TEST_F(CharacterConverterTest, TextsOfRandomCharacters) {
  // Mostly characters of the code page, now and then a stray byte.
  std::mt19937 random(20261221);
  for (const CodePage* page : {&ShiftJis(), &EucJp()}) {
    for (int n = 0; n < 3000; ++n) {
      std::string text;
      const int length = static_cast<int>(random() % 40);
      for (int i = 0; i < length; ++i) {
        const unsigned r = random() % 100;
        if (r < 30) {
          text += static_cast<char>(0x20 + random() % 0x5F);
        } else if (r < 97) {
          text += static_cast<char>(page == &EucJp() ? 0xA1 + random() % 0x5E
                                                     : 0x81 + random() % 0x1F);
          text += static_cast<char>(page == &EucJp() ? 0xA1 + random() % 0x5E
                                                     : 0x40 + random() % 0xBD);
        } else {
          text += static_cast<char>(random() % 0x100);
        }
      }
      Expect(*page, text);
    }
  }
}

}  // namespace
}  // namespace plimber
