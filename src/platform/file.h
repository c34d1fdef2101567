// The files and folders the conversion touches, behind one small interface
// with one source per platform. Paths are UTF-8 texts, used as formed.
// Failures return false and say why in *error: one of this layer's own
// findings, or the system's reason in the system's words.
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

// Why a file operation failed.
enum class FileProblem {
  kSystem,  // the system refused; FileError::Text says why
  // Something that is not a regular file has the name of a file to write.
  kNotRegularFile,
  kIsFolder,        // a folder has the name of a file to read
  kIsDeviceOrPipe,  // a device, pipe or socket has the name of a file to read
  // A symbolic link has the name of a file to write; it is not followed.
  kSymbolicLinkInTheWay,
  kNotAFolder,  // something that is not a folder has a folder's name
};

struct FileError {
  FileProblem Problem = FileProblem::kSystem;
  std::string Text;  // the system's words, for kSystem
};

// Replaces *contents with the whole of the regular file at `path`. Refuses
// folders (kIsFolder), pipes and devices (kIsDeviceOrPipe) without waiting
// on them.
bool ReadWholeFile(const std::string& path, std::string* contents,
                   FileError* error);

// Replaces *contents with at most the first `limit` bytes of the regular
// file at `path`; *whole tells whether that was all of it.
bool ReadFileStart(const std::string& path, size_t limit, std::string* contents,
                   bool* whole, FileError* error);

// Creates the file at `path`, or empties it if it exists, and writes `data`.
// Never writes through a symbolic link, and refuses a pipe or device of that
// name at once (kNotRegularFile), leaving it as it was. When the write
// cannot be completed the partial file is removed, so no file is ever left
// half-written.
bool WriteWholeFile(const std::string& path, std::string_view data,
                    FileError* error);

// The temporary file beside `path` that a new version of it is written to
// before it is moved over `path`.
std::string PartialPath(const std::string& path);

// Writes `data` to PartialPath(path) and moves it over `path` in one step;
// when `path` is a symbolic link, the file it leads to is replaced that way
// and the link stays. On failure the file stays as it was and nothing is
// left behind.
bool ReplaceWholeFile(const std::string& path, std::string_view data,
                      FileError* error);

// A regular file written piece by piece, opened as WriteWholeFile opens its
// file. One that is destroyed or discarded while open is removed: it was
// never finished.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { Discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool Open(const std::string& path, FileError* error);
  bool IsOpen() const { return handle_ != kNoHandle; }
  // On failure the file is discarded.
  bool Write(std::string_view data, FileError* error);
  // Closes the file, which stays. On failure it is discarded.
  bool Close(FileError* error);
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
                  FileError* error);

enum class MakeFolderResult {
  kMade,
  // Something of that name exists already: a folder (or a link to one)
  // when IsFolder says so, else a file.
  kPathAccessError,
  kOtherError,
};

// Makes the single folder `path`; its parent must exist.
MakeFolderResult MakeFolder(const std::string& path, FileError* error);

// Makes `folder` and the folders above it that are missing, from below its
// root (path.h); a folder that is there already is fine. On failure
// *failed names the folder that could not be made.
bool MakeFolders(const std::string& folder, FileError* error,
                 std::string* failed);

// Moves the file or folder `from` to `to`, where nothing may be (or, for a
// folder, only an empty folder). When that fails, both stay as they were.
bool MovePath(const std::string& from, const std::string& to, FileError* error);

// Removes the folder `path` and everything in it. A symbolic link in it is
// removed itself, never followed; so is `path` when it is one.
bool RemoveFolderTree(const std::string& path, FileError* error);

// Whether `path` is a folder with nothing in it. False, with the reason in
// *error, when it cannot be listed.
bool IsEmptyFolder(const std::string& path, FileError* error);

// A regular file read piece by piece from its start.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile() { Close(); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool Open(const std::string& path, FileError* error);
  // Reads up to `size` bytes into `data`; *got is 0 at the end of the file.
  bool Read(char* data, size_t size, size_t* got, FileError* error);
  void Close();

 private:
  static constexpr intptr_t kNoHandle = -1;
  intptr_t handle_ = kNoHandle;
};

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
