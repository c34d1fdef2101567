// <windows.h> must come before the headers that build on it.
#include <windows.h>

#include <io.h>
#include <shellapi.h>
#include <stdio.h>

#include "platform/terminal.h"
#include "platform/text_win32.h"

namespace plimber::platform {

void PrepareConsole() {
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
}

bool IsTerminal(Stream stream) {
  FILE* file = stream == Stream::kInput    ? stdin
               : stream == Stream::kOutput ? stdout
                                           : stderr;
  return _isatty(_fileno(file)) != 0;
}

std::vector<std::string> CommandLineArguments(int, char**) {
  int count = 0;
  // The parameters go unused because the arguments are taken from the wide command line, which
  // keeps characters that a narrow argv could lose. All the strings lie in the one block returned
  // here, so a single LocalFree releases them, after the last Narrow has copied its text.
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i) arguments.push_back(Narrow(wide[i]));
  LocalFree(wide);
  return arguments;
}

std::string ToTerminalEncoding(std::string_view utf8) {
  return std::string(utf8);
}

std::string EnvironmentValue(const char* name) {
  const std::wstring wide_name = Widen(name);
  // With no buffer the call returns the size including the terminating null, while the second call
  // returns the length without it. For "abc" size is 4 and got is 3, so the resize drops the null.
  // An unset variable gives 0 here and ends as the same empty string as a variable set to nothing.
  const DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD got =
      GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
  value.resize(got);
  return Narrow(value);
}

}  // namespace plimber::platform
