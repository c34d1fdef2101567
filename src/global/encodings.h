// The names of the logs' code pages, as the settings file and the command
// line spell them and the reports name them.
#ifndef PLIMBER_GLOBAL_ENCODINGS_H_
#define PLIMBER_GLOBAL_ENCODINGS_H_

#include <string_view>

namespace plimber {

inline constexpr std::string_view kShiftJisEncoding = "shift_jis";
inline constexpr std::string_view kEucJpEncoding = "euc-jp";
inline constexpr std::string_view kUtf8Encoding = "utf-8";
// Not a code page: each log's own is told from its bytes.
inline constexpr std::string_view kAutoEncoding = "auto";

// Whether `name` is one of the four names above, exactly.
constexpr bool IsEncodingName(std::string_view name) {
  return name == kShiftJisEncoding || name == kEucJpEncoding ||
         name == kUtf8Encoding || name == kAutoEncoding;
}

}  // namespace plimber

#endif  // PLIMBER_GLOBAL_ENCODINGS_H_
