// Text of a log's code page in UTF-8, converted by the system's own
// converter: iconv on POSIX systems, MultiByteToWideChar on Windows. The
// program has no conversion table of its own.
#ifndef PLIMBER_PLATFORM_TRANSCODE_H_
#define PLIMBER_PLATFORM_TRANSCODE_H_

#include <memory>
#include <string>
#include <string_view>

namespace plimber::platform {

class Utf8Transcoder {
 public:
  // A code page as the systems know it: iconv's name for it, and Windows'
  // number.
  struct From {
    std::string_view IconvName;
    unsigned WindowsCodePage = 0;
  };

  Utf8Transcoder();
  ~Utf8Transcoder();
  Utf8Transcoder(const Utf8Transcoder&) = delete;
  Utf8Transcoder& operator=(const Utf8Transcoder&) = delete;

  // Readies the system's converter from `from`, once for any number of
  // texts. On failure returns false with the reason in *error, and every
  // Append fails until an Open succeeds.
  bool Open(const From& from, std::string* error);

  // When every byte of `text` belongs to a character that converts, appends
  // the UTF-8 text to *out and returns true. Otherwise returns false and
  // leaves *out as it was: never part of a text, never a replacement
  // character. Bytes that the systems turn into C1 control characters
  // (U+0080 to U+009F) are not text and do not convert; nor do the few bytes
  // that Windows alone maps (0x80, 0xA0, 0xFD to 0xFF of code page 932, and
  // EUC-JP pairs whose second byte is below 0xA1), so that a text converts
  // the same on every system that has the converter. Keeps its buffers from
  // call to call.
  bool Append(std::string_view text, std::string* out);

 private:
  struct System;
  std::unique_ptr<System> system_;
};

}  // namespace plimber::platform

#endif  // PLIMBER_PLATFORM_TRANSCODE_H_
