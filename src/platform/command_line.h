// Splitting an editor command into a program and its arguments, so that it
// can be started without a shell: nothing in it is expanded, and the path
// appended to it stays one argument whatever characters it holds.
#ifndef PLIMBER_PLATFORM_COMMAND_LINE_H_
#define PLIMBER_PLATFORM_COMMAND_LINE_H_

#include <string>
#include <string_view>
#include <vector>

namespace plimber::platform {

// Why a command does not split, in words.
inline constexpr char kDoubleQuoteNotClosed[] =
    "a double quote (\") is not closed";
inline constexpr char kSingleQuoteNotClosed[] =
    "a single quote (') is not closed";
inline constexpr char kEndsWithBackslash[] =
    "the command ends with a backslash";

// Word splitting as a POSIX shell does it, without any expansion: blanks,
// tabs and line ends separate words; '...' keeps everything literally;
// "..." keeps everything but lets a backslash escape \ " $ and `; a
// backslash outside quotes keeps the next character. $, ~, * and the like
// stay as they are. Returns false, with the reason in *error, for an
// unclosed quote or a trailing backslash (the reasons above).
bool SplitPosixCommand(std::string_view command,
                       std::vector<std::string>* words, std::string* error);

// Splitting by the Windows command-line rules (those of CommandLineToArgvW
// and the C runtime): the program name ends at the first blank, or is
// everything between a leading pair of double quotes; in the arguments,
// 2n backslashes before a double quote give n backslashes and the quote
// opens or closes a quoted part, 2n+1 give n and a literal quote, "" inside
// quotes gives one quote, and backslashes elsewhere are literal. Never
// fails; *error is left alone.
bool SplitWindowsCommand(std::string_view command,
                         std::vector<std::string>* words, std::string* error);

// The rules of the system the program runs on.
inline bool SplitCommand(std::string_view command,
                         std::vector<std::string>* words, std::string* error) {
#ifdef _WIN32
  return SplitWindowsCommand(command, words, error);
#else
  return SplitPosixCommand(command, words, error);
#endif
}

// `path` written so that SplitCommand gives it back as one word: as it is
// when it holds nothing special, otherwise quoted.
std::string QuoteForCommand(std::string_view path);

}  // namespace plimber::platform

#endif  // PLIMBER_PLATFORM_COMMAND_LINE_H_
