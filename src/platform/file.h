// The files and folders the conversion touches, behind one small interface
// with one source per platform. Paths are UTF-8 texts, used as formed.
// Failures return false and put the system's reason, in words, into *error.
#ifndef PLIMBER_PLATFORM_FILE_H_
#define PLIMBER_PLATFORM_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plimber::platform {

// The line end that mail programs expect in an mbox file or a Maildir
// message on this system: LF on POSIX systems, CR LF on Windows.
#ifdef _WIN32
inline constexpr std::string_view kMailboxLineEnd = "\r\n";
#else
inline constexpr std::string_view kMailboxLineEnd = "\n";
#endif

// The reasons this layer gives in its own words.
inline constexpr char kNotRegularFile[] = "not a regular file";
inline constexpr char kIsFolder[] = "is a folder";
inline constexpr char kIsDeviceOrPipe[] =
    "is not a regular file (a device, pipe or socket)";
inline constexpr char kSymbolicLinkInTheWay[] =
    "a symbolic link has that name (it is not followed)";

// Replaces *contents with the whole of the regular file at `path`. Refuses
// folders (kIsFolder), pipes and devices (kIsDeviceOrPipe) without waiting
// on them.
bool ReadWholeFile(const std::string& path, std::string* contents,
                   std::string* error);

// Replaces *contents with at most the first `limit` bytes of the regular
// file at `path`; *whole tells whether that was all of it.
bool ReadFileStart(const std::string& path, size_t limit, std::string* contents,
                   bool* whole, std::string* error);

// Creates the file at `path`, or empties it if it exists, and writes `data`.
// Never writes through a symbolic link, and refuses a pipe or device of that
// name at once ("not a regular file") and a folder (kIsFolder), leaving it
// as it was. When the write
// cannot be completed the partial file is removed, so no file is ever left
// half-written.
bool WriteWholeFile(const std::string& path, std::string_view data,
                    std::string* error);

// The temporary file beside `path` that a new version of it is written to
// before it is moved over `path`.
std::string PartialPath(const std::string& path);

// Writes `data` to PartialPath(path) and moves it over `path` in one step;
// when `path` is a symbolic link, the file it leads to is replaced that way
// and the link stays. On failure the file stays as it was and nothing is
// left behind.
bool ReplaceWholeFile(const std::string& path, std::string_view data,
                      std::string* error);

// A regular file written piece by piece, opened as WriteWholeFile opens its
// file. One that is destroyed or discarded while open is removed: it was
// never finished.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { Discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool Open(const std::string& path, std::string* error);
  bool IsOpen() const { return handle_ != kNoHandle; }
  // On failure the file is discarded.
  bool Write(std::string_view data, std::string* error);
  // Closes the file, which stays. On failure it is discarded.
  bool Close(std::string* error);
  // Closes and removes the file, if one is open.
  void Discard();

 private:
  static constexpr intptr_t kNoHandle = -1;
  std::string path_;
  intptr_t handle_ = kNoHandle;
};

// Moves the file at `from` to `to`, replacing any file there in one step.
// When that fails, `from` is removed and `to` stays as it was.
bool MoveFileOver(const std::string& from, const std::string& to,
                  std::string* error);

enum class MakeFolderResult {
  kMade,
  // Something of that name exists already: a folder (or a link to one)
  // when IsFolder says so, else a file.
  kPathAccessError,
  kOtherError,
};

// Makes the single folder `path`; its parent must exist.
MakeFolderResult MakeFolder(const std::string& path, std::string* error);

// Makes `folder` and the folders above it that are missing, from below its
// root (path.h); a folder that is there already is fine. On failure
// *error is "<the folder that could not be made>: <reason>".
bool MakeFolders(const std::string& folder, std::string* error);

bool IsFolder(const std::string& path);
// Whether anything at all exists at `path`.
bool FileExists(const std::string& path);

// When `path` is a symbolic link, the full path of what it leads to; else
// empty.
std::string LinkedPath(const std::string& path);

// A number that tells the existing file or folder at `path` apart from
// every other one on the system, however it is reached (links, doubled
// separators); false when it cannot be found out.
bool FileIdentity(const std::string& path, uint64_t* identity);

// Makes a write past the process's file-size limit fail with "File too
// large" rather than end the process. Call once at start-up.
void KeepRunningPastFileSizeLimit();

}  // namespace plimber::platform

#endif  // PLIMBER_PLATFORM_FILE_H_
