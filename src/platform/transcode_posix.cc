#include <errno.h>
#include <iconv.h>
#include <string.h>

#include "platform/transcode.h"

namespace plimber::platform {
namespace {

// A character of these code pages takes at most three bytes in UTF-8 and at
// least one in its own code page.
constexpr size_t kMaxGrowth = 3;

// U+0080 to U+009F are 0xC2 0x80 to 0xC2 0x9F in UTF-8.
bool HasC1Control(std::string_view utf8) {
  for (size_t pos = utf8.find('\xC2'); pos != std::string_view::npos;
       pos = utf8.find('\xC2', pos + 1)) {
    if (pos + 1 < utf8.size() && static_cast<unsigned char>(utf8[pos + 1]) <=
                                     static_cast<unsigned char>('\x9F'))
      return true;
  }
  return false;
}

}  // namespace

struct Utf8Transcoder::System {
  explicit System(iconv_t converter) : converter(converter) {}
  ~System() { iconv_close(converter); }
  iconv_t converter;
};

Utf8Transcoder::Utf8Transcoder() = default;
Utf8Transcoder::~Utf8Transcoder() = default;

bool Utf8Transcoder::Open(const From& from, std::string* error) {
  system_.reset();
  const std::string name(from.IconvName);
  iconv_t converter = iconv_open("UTF-8", name.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    *error = "this system cannot convert " + name +
             " text to UTF-8 (iconv: " + strerror(errno) + ")";
    return false;
  }
  system_ = std::make_unique<System>(converter);
  return true;
}

bool Utf8Transcoder::Append(std::string_view text, std::string* out) {
  if (!system_) return false;
  iconv_t converter = system_->converter;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  const size_t start = out->size();
  out->resize(start + text.size() * kMaxGrowth);
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char* put = out->data() + start;
  size_t put_left = out->size() - start;
  // A count above zero means characters converted only approximately.
  bool ok = iconv(converter, &in, &in_left, &put, &put_left) == 0 &&
            iconv(converter, nullptr, nullptr, &put, &put_left) == 0;
  const size_t end = static_cast<size_t>(put - out->data());
  ok = ok && !HasC1Control(std::string_view(*out).substr(start, end - start));
  out->resize(ok ? end : start);
  return ok;
}

}  // namespace plimber::platform
