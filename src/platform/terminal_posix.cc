/*
 * Terminal access through POSIX calls and iconv. PrepareConsole has to run before
 * ToTerminalEncoding, which reads the character set from the locale set there.
 */
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "platform/terminal.h"

namespace plimber::platform {

void PrepareConsole() { setlocale(LC_CTYPE, ""); }

bool IsTerminal(Stream stream) {
  const int fd = stream == Stream::kInput    ? STDIN_FILENO
                 : stream == Stream::kOutput ? STDOUT_FILENO
                                             : STDERR_FILENO;
  return isatty(fd) == 1;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

// Returns the text unchanged when the terminal uses UTF-8 or iconv has no conversion for its
// character set.
std::string ToTerminalEncoding(std::string_view utf8) {
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || strcmp(codeset, "UTF-8") == 0 ||
      strcmp(codeset, "utf8") == 0)
    return std::string(utf8);
  const std::string target = std::string(codeset) + "//TRANSLIT";
  iconv_t cd = iconv_open(target.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(utf8);
  std::string in(utf8);
  std::string out(in.size() * 4 + 16, '\0');
  char* in_ptr = in.data();
  size_t in_left = in.size();
  char* out_ptr = out.data();
  size_t out_left = out.size();
  while (in_left > 0) {
    // On failure iconv leaves the pointers at the character it stopped on, so the loop can replace
    // that one and carry on after it.
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) !=
        static_cast<size_t>(-1))
      break;
    if (out_left == 0) break;
    // A character the terminal cannot show becomes '?'.
    *out_ptr++ = '?';
    --out_left;
    // Skips the lead byte, then the continuation bytes (10xxxxxx), so a three-byte character gives
    // one '?' and not three.
    ++in_ptr;
    --in_left;
    while (in_left > 0 &&
           (static_cast<unsigned char>(*in_ptr) & 0xC0) == 0x80) {
      ++in_ptr;
      --in_left;
    }
  }
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

// A variable that is unset and one set to nothing look the same to the caller.
std::string EnvironmentValue(const char* name) {
  const char* value = getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace plimber::platform
