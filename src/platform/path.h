// Paths as the program forms them: UTF-8 texts, a folder and a name joined
// with the system's separator without looking at the folder's last character
// (a drive root's path then holds two separators, which the system reads as
// one).
#ifndef PLIMBER_PLATFORM_PATH_H_
#define PLIMBER_PLATFORM_PATH_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace plimber::platform {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
// The characters the system takes for separators in a path.
inline constexpr std::string_view kPathSeparators = "\\/";
#else
inline constexpr char kPathSeparator = '/';
inline constexpr std::string_view kPathSeparators = "/";
#endif

// folder + kPathSeparator + name.
std::string JoinPath(std::string_view folder, std::string_view name);
// The same into *path, whose storage is reused.
void JoinPath(std::string_view folder, std::string_view name,
              std::string* path);

// Where the last of kPathSeparators in `path` stands, or npos when it has
// none.
size_t LastSeparator(std::string_view path);

// The part of `path` after its last separator: all of it when it has none.
std::string_view FileNameOf(std::string_view path);

// How many characters at the start of `path` name the root it hangs from,
// which no folder can be made for: "/" on POSIX systems; on Windows "C:\",
// "\\server\share\" and their "\\?\" forms, or a lone leading separator.
// 0 for a relative path.
size_t PosixRootLength(std::string_view path);
size_t WindowsRootLength(std::string_view path);
// The one of the system the program runs on.
size_t RootLength(std::string_view path);

}  // namespace plimber::platform

#endif  // PLIMBER_PLATFORM_PATH_H_
