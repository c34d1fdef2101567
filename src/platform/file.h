// The files and folders the conversion touches, behind one small interface
// with one source per platform. Paths are UTF-8 texts, used as formed.
// Failures return false and put the system's reason, in words, into *error.
#ifndef PLIMBER_PLATFORM_FILE_H_
#define PLIMBER_PLATFORM_FILE_H_

#include <string>
#include <string_view>

namespace plimber::platform {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// Replaces *contents with the whole of the regular file at `path`. Refuses
// folders, pipes and devices without waiting on them.
bool ReadWholeFile(const std::string& path, std::string* contents,
                   std::string* error);

// Creates the file at `path`, or empties it if it exists, and writes `data`.
// When the write cannot be completed the partial file is removed, so no file
// is ever left half-written.
bool WriteWholeFile(const std::string& path, std::string_view data,
                    std::string* error);

// Moves the file at `from` to `to`, replacing any file there in one step.
// When that fails, `from` is removed and `to` stays as it was.
bool MoveFileOver(const std::string& from, const std::string& to,
                  std::string* error);

enum class MakeFolderResult {
  kMade,
  // Something of that name exists already, or access to the path is denied.
  kPathAccessError,
  kOtherError,
};

// Makes the single folder `path`; its parent must exist.
MakeFolderResult MakeFolder(const std::string& path, std::string* error);

bool IsFolder(const std::string& path);
// Whether anything at all exists at `path`.
bool FileExists(const std::string& path);

}  // namespace plimber::platform

#endif  // PLIMBER_PLATFORM_FILE_H_
