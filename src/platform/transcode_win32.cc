#include <windows.h>

#include <climits>

#include "platform/transcode.h"

namespace plimber::platform {
namespace {

// A character of these code pages is at least one byte and one UTF-16 unit,
// and at most three bytes in UTF-8.
constexpr size_t kMaxGrowth = 3;

// EUC-JP's code page, which needs the check below.
constexpr UINT kEucJpCodePage = 20932;

bool IsEucByte(unsigned char c) { return c >= 0xA1 && c <= 0xFE; }

// Whether every byte of `text` is ASCII or part of an EUC-JP character.
// Code page 20932 also reads a byte from 0xA1 followed by one below 0x80 as
// a character of its own, which no EUC-JP text holds.
bool IsEucJpText(std::string_view text) {
  const auto at = [&](size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
  };
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = at(i);
    if (c < 0x80) {
      i += 1;
    } else if (c == 0x8F && IsEucByte(at(i + 1)) && IsEucByte(at(i + 2))) {
      i += 3;
    } else if ((c == 0x8E && at(i + 1) >= 0xA1 && at(i + 1) <= 0xDF) ||
               (IsEucByte(c) && IsEucByte(at(i + 1)))) {
      // Half-width katakana, or a JIS X 0208 pair.
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

// C1 controls, and the private-use characters code page 932 gives the
// single bytes 0xA0 and 0xFD to 0xFF: iconv converts none of these bytes.
bool IsRefused(wchar_t c) {
  return (c >= 0x80 && c <= 0x9F) || (c >= 0xF8F0 && c <= 0xF8F3);
}

}  // namespace

struct Utf8Transcoder::System {
  UINT code_page = 0;
  bool euc_jp = false;
  std::wstring wide;
};

Utf8Transcoder::Utf8Transcoder() = default;
Utf8Transcoder::~Utf8Transcoder() = default;

bool Utf8Transcoder::Open(const From& from, std::string* error) {
  system_.reset();
  const UINT code_page = from.WindowsCodePage;
  if (!IsValidCodePage(code_page)) {
    *error = "this system cannot convert code page " +
             std::to_string(code_page) + " text to UTF-8";
    return false;
  }
  system_ = std::make_unique<System>();
  system_->code_page = code_page;
  system_->euc_jp = code_page == kEucJpCodePage;
  return true;
}

bool Utf8Transcoder::Append(std::string_view text, std::string* out) {
  if (!system_) return false;
  if (text.empty()) return true;
  if (text.size() > INT_MAX / kMaxGrowth) return false;
  if (system_->euc_jp && !IsEucJpText(text)) return false;
  std::wstring& wide = system_->wide;
  wide.resize(text.size());
  const int units =
      MultiByteToWideChar(system_->code_page, MB_ERR_INVALID_CHARS, text.data(),
                          static_cast<int>(text.size()), wide.data(),
                          static_cast<int>(wide.size()));
  if (units <= 0) return false;
  for (int i = 0; i < units; ++i) {
    if (IsRefused(wide[static_cast<size_t>(i)])) return false;
  }
  const size_t start = out->size();
  out->resize(start + static_cast<size_t>(units) * kMaxGrowth);
  const int bytes = WideCharToMultiByte(
      CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), units, out->data() + start,
      static_cast<int>(out->size() - start), nullptr, nullptr);
  out->resize(bytes > 0 ? start + static_cast<size_t>(bytes) : start);
  return bytes > 0;
}

}  // namespace plimber::platform
