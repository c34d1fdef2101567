// The terminal that the command-line tool talks to.
#ifndef PLIMBER_PLATFORM_TERMINAL_H_
#define PLIMBER_PLATFORM_TERMINAL_H_

#include <string>
#include <string_view>
#include <vector>

namespace plimber::platform {

enum class Stream { kInput, kOutput, kError };

// Sets the console up for UTF-8 where the system needs it told.
void PrepareConsole();
bool IsTerminal(Stream stream);
// The command-line arguments as UTF-8, the program name first.
std::vector<std::string> CommandLineArguments(int argc, char** argv);
// A UTF-8 text in the terminal's own encoding, for showing it there.
std::string ToTerminalEncoding(std::string_view utf8);
// The value of an environment variable, or empty.
std::string EnvironmentValue(const char* name);

}  // namespace plimber::platform

#endif  // PLIMBER_PLATFORM_TERMINAL_H_
