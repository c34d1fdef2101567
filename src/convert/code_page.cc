#include "convert/code_page.h"

#include <initializer_list>

#include "global/encodings.h"
#include "global/utf8.h"

namespace plimber {
namespace {

size_t ShiftJisCharSize(std::string_view text, size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const bool is_lead =
      (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
  if (!is_lead || pos + 1 >= text.size()) return 1;
  const auto trail = static_cast<unsigned char>(text[pos + 1]);
  const bool is_trail =
      (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC);
  return is_trail ? 2 : 1;
}

bool IsEucByte(unsigned char c) { return c >= 0xA1 && c <= 0xFE; }

size_t EucJpCharSize(std::string_view text, size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const size_t size = lead == 0x8F                        ? 3
                      : (lead == 0x8E || IsEucByte(lead)) ? 2
                                                          : 1;
  if (size == 1 || pos + size > text.size()) return 1;
  for (size_t i = 1; i < size; ++i)
    if (!IsEucByte(static_cast<unsigned char>(text[pos + i]))) return 1;
  return size;
}

// Every byte from 0x80 is part of a well-formed EUC-JP character.
bool IsValidEucJp(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const size_t n = EucJpCharSize(text, pos);
    if (lead >= 0x80 && n == 1) return false;
    // Half-width katakana end at 0xDF.
    if (lead == 0x8E && static_cast<unsigned char>(text[pos + 1]) > 0xDF)
      return false;
    pos += n;
  }
  return true;
}

// Whether the bytes read as ordinary Shift_JIS text: every lead byte has its
// trail byte, every double-byte character lies in a row that Windows assigns
// (not the unassigned rows 85, 86, EB, EC, EF nor the user-defined rows F0
// to F9), and the half-width katakana are not mostly "､" and "･".
//
// EUC-JP text read as Shift_JIS fails one of these soon: the first byte of
// every EUC-JP hiragana and katakana (A4, A5) reads as "､" or "･", and the
// second byte of "ん", "を", "る" or "れ" as a lead byte of a row that
// Windows leaves empty.
bool IsPlausibleShiftJis(std::string_view text) {
  size_t half_width = 0, commas_and_dots = 0;
  for (size_t pos = 0; pos < text.size();) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const size_t n = ShiftJisCharSize(text, pos);
    if (n == 1 && lead >= 0x80) {
      if (lead < 0xA1 || lead > 0xDF) return false;
      ++half_width;
      if (lead == 0xA4 || lead == 0xA5) ++commas_and_dots;
    } else if (n == 2 && (lead == 0x85 || lead == 0x86 || lead == 0xEB ||
                          lead == 0xEC || (lead >= 0xEF && lead <= 0xF9))) {
      return false;
    }
    pos += n;
  }
  return half_width < 4 || commas_and_dots * 3 < half_width;
}

// UTF-8 only for valid UTF-8 with multi-byte characters that no Shift_JIS
// text would give.
bool ClaimsUtf8(std::string_view text) {
  bool multi_byte = false, beyond_two_bytes = false;
  for (size_t pos = 0; pos < text.size();) {
    const size_t n = Utf8CharSize(text, pos);
    if (n == 1 && static_cast<unsigned char>(text[pos]) >= 0x80) return false;
    multi_byte |= n > 1;
    beyond_two_bytes |= n > 2;
    pos += n;
  }
  // Pairs of half-width katakana in Shift_JIS can look like two-byte UTF-8
  // characters; Japanese in UTF-8 always has characters of three bytes.
  return multi_byte && (beyond_two_bytes || !IsPlausibleShiftJis(text));
}

bool ClaimsEucJp(std::string_view text) {
  return IsValidEucJp(text) && !IsPlausibleShiftJis(text);
}

// Shift_JIS takes every log the others do not.
bool ClaimsShiftJis(std::string_view) { return true; }

constexpr CodePage kShiftJis{
    kShiftJisEncoding, ShiftJisCharSize, "\x81\x40",    "\x82\xD6",
    "Shift_JIS",       {"CP932", 932},   ClaimsShiftJis};
constexpr CodePage kWindowsShiftJis{
    kShiftJisEncoding, ShiftJisCharSize, "\x81\x40",    "\x82\xD6",
    "CP932",           {"CP932", 932},   ClaimsShiftJis};
constexpr CodePage kUtf8{kUtf8Encoding,  Utf8CharSize, "\xE3\x80\x80",
                         "\xE3\x81\xB8", "UTF-8",      {"", 0},
                         ClaimsUtf8};
constexpr CodePage kEucJp{kEucJpEncoding, EucJpCharSize, "\xA1\xA1",
                          "\xA4\xD8",     "EUC-JP",      {"EUC-JP-MS", 20932},
                          ClaimsEucJp};

constexpr const CodePage* kCodePages[] = {&kUtf8, &kEucJp, &kShiftJis};

}  // namespace

const CodePage& ShiftJis() { return kShiftJis; }

const CodePage& WindowsShiftJis() { return kWindowsShiftJis; }

bool UsesWindowsExtensions(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const size_t n = ShiftJisCharSize(text, pos);
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (n == 2 && (lead == 0x87 || lead == 0xED || lead == 0xEE ||
                   (lead >= 0xFA && lead <= 0xFC)))
      return true;
    pos += n;
  }
  return false;
}

const CodePage& Utf8() { return kUtf8; }

const CodePage& EucJp() { return kEucJp; }

std::span<const CodePage* const> CodePages() { return kCodePages; }

const CodePage* CodePageNamed(std::string_view name) {
  for (const CodePage* code_page : kCodePages)
    if (code_page->Name == name) return code_page;
  return nullptr;
}

const CodePage& DetectCodePage(std::string_view text) {
  for (const CodePage* code_page : kCodePages)
    if (code_page->Claims(text)) return *code_page;
  return kShiftJis;
}

}  // namespace plimber
