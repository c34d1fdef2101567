/*
 * Joins paths, cuts out file names and measures roots by the text alone, without asking the file
 * system. Both root rules are compiled on either system, and RootLength picks the one that
 * applies. The Windows rule steps through a share path with two helpers that stop at the end of
 * the text.
 */
#include "platform/path.h"

namespace plimber::platform {
namespace {

bool IsWindowsSeparator(char c) { return c == '\\' || c == '/'; }

// The end of the path component that starts at `from`.
size_t ComponentEnd(std::string_view path, size_t from) {
  while (from < path.size() && !IsWindowsSeparator(path[from])) ++from;
  return from;
}

// Past the separator at `at`, when there is one.
size_t PastSeparator(std::string_view path, size_t at) {
  return at < path.size() ? at + 1 : at;
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path;
  JoinPath(folder, name, &path);
  return path;
}

void JoinPath(std::string_view folder, std::string_view name,
              std::string* path) {
  // `name` must not view the text of *path, because the assign overwrites it before the append
  // reads it.
  path->assign(folder);
  path->push_back(kPathSeparator);
  path->append(name);
}

size_t LastSeparator(std::string_view path) {
  return path.find_last_of(kPathSeparators);
}

std::string_view FileNameOf(std::string_view path) {
  const size_t cut = LastSeparator(path);
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

size_t PosixRootLength(std::string_view path) {
  size_t n = 0;
  while (n < path.size() && path[n] == '/') ++n;
  return n;
}

size_t WindowsRootLength(std::string_view path) {
  const bool two_separators = path.size() >= 2 && IsWindowsSeparator(path[0]) &&
                              IsWindowsSeparator(path[1]);
  if (two_separators) {
    size_t start = 2;
    // "\\?\" and "\\.\": the path after them is a drive path or "UNC\".
    if (path.size() >= 4 && (path[2] == '?' || path[2] == '.') &&
        IsWindowsSeparator(path[3])) {
      const std::string_view rest = path.substr(4);
      if (rest.size() >= 4 && rest.substr(0, 3) == "UNC" &&
          IsWindowsSeparator(rest[3])) {
        start = 8;
      } else {
        // The rest is four characters shorter, so the recursion ends: "\\?\C:\logs" gives 4 + 3 =
        // 7.
        return 4 + WindowsRootLength(rest);
      }
    }
    // The server and the share.
    const size_t server_end = ComponentEnd(path, start);
    // In "\\server\share\logs" the server ends at 8, the share runs from 9 to 14, and its
    // separator makes 15. A bare "\\server" stays at 8, its whole length.
    return PastSeparator(path,
                         ComponentEnd(path, PastSeparator(path, server_end)));
  }
  if (path.size() >= 2 && path[1] == ':')
    return path.size() >= 3 && IsWindowsSeparator(path[2]) ? 3 : 2;
  return !path.empty() && IsWindowsSeparator(path[0]) ? 1 : 0;
}

size_t RootLength(std::string_view path) {
#ifdef _WIN32
  return WindowsRootLength(path);
#else
  return PosixRootLength(path);
#endif
}

}  // namespace plimber::platform
