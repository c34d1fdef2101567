#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/file.h"

namespace plimber::platform {
namespace {

FileError Reason(int error_number) {
  return {FileProblem::kSystem, strerror(error_number)};
}

bool WriteAll(int fd, std::string_view data, int* error_number) {
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      *error_number = errno;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Opens `path` as WriteWholeFile describes; -1, with the reason in *error,
// when it cannot be or must not be written. A new file needs one open: made
// with O_EXCL, it can be nothing but a regular file of our own. Something
// that is there already is opened again with O_NOFOLLOW, which leaves a
// symbolic link alone, and O_NONBLOCK, which keeps a pipe without a reader
// from holding the open; one fstat then turns away whatever is not a
// regular file. `in_place`: a file that is there is written over where it
// lies and cut to its new length by the caller, not emptied first: a file
// emptied and written again is flushed to the disk when it is closed, and
// one removed and made anew has its old blocks freed, each of which made a
// run into a folder of earlier files many times slower than a first run.
// *existed tells which it was.
int OpenForWriting(const std::string& path, bool in_place, bool* existed,
                   FileError* error) {
  *existed = false;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) return fd;
  *existed = errno == EEXIST;
  if (errno == EEXIST)
    fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK |
                                (in_place ? 0 : O_TRUNC));
  if (fd < 0) {
    const int error_number = errno;
    *error = error_number == ELOOP
                 ? FileError{FileProblem::kSymbolicLinkInTheWay, {}}
             : error_number == ENXIO
                 ? FileError{FileProblem::kNotRegularFile, {}}
             : error_number == EISDIR ? FileError{FileProblem::kIsFolder, {}}
                                      : Reason(error_number);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = {FileProblem::kNotRegularFile, {}};
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string* contents,
                   FileError* error, bool* grew) {
  bool whole = true;
  return ReadFileStart(path, SIZE_MAX, contents, &whole, error, grew);
}

bool ReadFileStart(const std::string& path, size_t limit, std::string* contents,
                   bool* whole, FileError* error, bool* grew) {
  // O_NONBLOCK keeps a pipe from holding the open until a writer comes.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = Reason(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    *error = Reason(errno);
    close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = {S_ISDIR(st.st_mode) ? FileProblem::kIsFolder
                                  : FileProblem::kIsDeviceOrPipe,
              {}};
    close(fd);
    return false;
  }
  // The file is read as far as it reached when it was opened, and one byte
  // more: that byte tells that the file goes on past the limit, or that it
  // grew meanwhile, and the read that finds the end has room for it.
  const auto size = static_cast<size_t>(st.st_size);
  const size_t wanted = std::min(size, limit);
  contents->clear();
  contents->resize(wanted + 1);
  size_t filled = 0;
  while (filled < contents->size()) {
    ssize_t n = read(fd, contents->data() + filled, contents->size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = Reason(errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    filled += static_cast<size_t>(n);
  }
  close(fd);
  *whole = size <= limit || filled <= limit;
  if (grew != nullptr) *grew = size <= limit && filled > size;
  contents->resize(std::min(filled, wanted));
  return true;
}

bool WriteWholeFile(const std::string& path, std::string_view data,
                    FileError* error) {
  bool existed = false;
  const int fd = OpenForWriting(path, /*in_place=*/true, &existed, error);
  if (fd < 0) return false;
  int error_number = 0;
  bool ok = WriteAll(fd, data, &error_number);
  if (ok && existed && ftruncate(fd, static_cast<off_t>(data.size())) != 0) {
    ok = false;
    error_number = errno;
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    error_number = errno;
  }
  if (!ok) {
    *error = Reason(error_number);
    unlink(path.c_str());
  }
  return ok;
}

bool MoveFileOver(const std::string& from, const std::string& to,
                  FileError* error) {
  if (rename(from.c_str(), to.c_str()) == 0) return true;
  *error = Reason(errno);
  unlink(from.c_str());
  return false;
}

std::string ReplacedPath(const std::string& path) {
  std::string at = path;
  // As many links as the system itself follows in one path.
  for (int links = 0; links < 40; ++links) {
    struct stat st;
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = readlink(at.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return at;
    target.resize(static_cast<size_t>(n));
    if (target.front() != '/') {
      const size_t cut = at.rfind('/');
      if (cut != std::string::npos) target.insert(0, at, 0, cut + 1);
    }
    at = std::move(target);
  }
  return at;
}

bool OutputFolder::Open(const std::string& path, FileError* error) {
  Close();
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *error = Reason(errno);
    return false;
  }
  path_ = path;
  handle_ = fd;
  return true;
}

void OutputFolder::Close() {
  if (!IsOpen()) return;
  close(static_cast<int>(handle_));
  handle_ = kNoHandle;
}

bool OutputFolder::Identity(uint64_t* identity) const {
  struct stat st;
  if (!IsOpen() || fstat(static_cast<int>(handle_), &st) != 0) return false;
  *identity = static_cast<uint64_t>(st.st_ino) ^
              static_cast<uint64_t>(st.st_dev) * 0x9E3779B97F4A7C15u;
  return true;
}

bool OutputFolder::MakeFile(const std::string& name, intptr_t* file,
                            bool* exists, FileError* error) const {
  // O_EXCL: a new file, never anything that has the name (a symbolic link
  // included, which is not followed).
  const int fd =
      openat(static_cast<int>(handle_), name.c_str(),
             O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) {
    *exists = errno == EEXIST;
    *error = Reason(errno);
    return false;
  }
  *file = fd;
  return true;
}

OutputFolder::Held OutputFolder::Compare(const std::string& name,
                                         const ByteSource& data,
                                         FileError* error) {
  // O_NOFOLLOW: a symbolic link is not opened; O_NONBLOCK: neither does a
  // pipe hold the open. One fstat then tells what was opened.
  const int folder = static_cast<int>(handle_);
  const int fd = openat(folder, name.c_str(),
                        O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  struct stat st;
  if (fd < 0) {
    const int error_number = errno;
    *error = error_number == ELOOP
                 ? FileError{FileProblem::kSymbolicLinkInTheWay, {}}
                 : Reason(errno);
    if (error_number == ENOENT) return Held::kNothing;
    // A file that may not be read may still be one to replace.
    if (error_number == ELOOP ||
        fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return Held::kRefused;
  } else if (fstat(fd, &st) != 0) {
    *error = Reason(errno);
    close(fd);
    return Held::kRefused;
  }
  if (!S_ISREG(st.st_mode)) {
    *error =
        S_ISLNK(st.st_mode) ? FileError{FileProblem::kSymbolicLinkInTheWay, {}}
        : S_ISDIR(st.st_mode) ? FileError{FileProblem::kIsFolder, {}}
                              : FileError{FileProblem::kNotRegularFile, {}};
    if (fd >= 0) close(fd);
    return Held::kRefused;
  }
  if (fd < 0 || static_cast<uint64_t>(st.st_size) != data.Size()) {
    if (fd >= 0) close(fd);
    return Held::kOtherBytes;
  }
  const bool same = SameBytes(fd, data);
  close(fd);
  return same ? Held::kSameBytes : Held::kOtherBytes;
}

bool OutputFolder::MayWrite(const std::string& name, FileError* error) {
  if (faccessat(static_cast<int>(handle_), name.c_str(), W_OK, AT_EACCESS) == 0)
    return true;
  *error = Reason(errno);
  return false;
}

bool OutputFolder::MoveOver(const std::string& from, const OutputFolder& to,
                            const std::string& to_name,
                            FileError* error) const {
  if (renameat(static_cast<int>(handle_), from.c_str(),
               static_cast<int>(to.handle_), to_name.c_str()) == 0)
    return true;
  *error = Reason(errno);
  return false;
}

void OutputFolder::Remove(const std::string& name) const {
  unlinkat(static_cast<int>(handle_), name.c_str(), 0);
}

bool OutputFolder::WriteTo(intptr_t file, std::string_view data,
                           FileError* error) {
  int error_number = 0;
  if (WriteAll(static_cast<int>(file), data, &error_number)) return true;
  *error = Reason(error_number);
  return false;
}

bool OutputFolder::WriteTo(intptr_t file, const ByteSource& data,
                           FileError* error) {
  // Pieces that last are gathered into one writev, so that a message of a
  // head, a body and a tail costs one call, as one string would.
  constexpr int kMost = 16;
  class Writer : public PieceTaker {
   public:
    explicit Writer(int fd) : fd_(fd) {}
    bool Take(std::string_view piece, bool lasting) override {
      if (piece.empty()) return true;
      pieces_[count_++] = {const_cast<char*>(piece.data()), piece.size()};
      return (lasting && count_ < kMost) || Flush();
    }
    bool Flush() {
      iovec* next = pieces_;
      int left = count_;
      count_ = 0;
      while (left > 0) {
        const ssize_t n = writev(fd_, next, left);
        if (n < 0) {
          if (errno == EINTR) continue;
          error_number = errno;
          return false;
        }
        auto done = static_cast<size_t>(n);
        while (left > 0 && done >= next->iov_len) {
          done -= next->iov_len;
          ++next;
          --left;
        }
        if (left > 0) {
          next->iov_base = static_cast<char*>(next->iov_base) + done;
          next->iov_len -= done;
        }
      }
      return true;
    }
    int error_number = 0;

   private:
    const int fd_;
    iovec pieces_[kMost];
    int count_ = 0;
  };
  Writer writer(static_cast<int>(file));
  if (data.Pieces(writer) && writer.Flush()) return true;
  *error = Reason(writer.error_number);
  return false;
}

WholeOutcome OutputFolder::MakeWhole(const std::string& name,
                                     const ByteSource& data,
                                     FileError* error) const {
#ifdef O_TMPFILE
  const int fd = openat(static_cast<int>(handle_), ".",
                        O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
  // A file system without such files says so in more ways than one; what
  // else goes wrong, the other way tells as well.
  if (fd < 0) return WholeOutcome::kCannot;
  if (!WriteTo(fd, data, error)) {
    close(fd);
    return WholeOutcome::kFailed;
  }
  // The file is named through its descriptor's entry in /proc: linkat of
  // the descriptor itself needs a privilege.
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  if (linkat(AT_FDCWD, path, static_cast<int>(handle_), name.c_str(),
             AT_SYMLINK_FOLLOW) != 0) {
    const int why = errno;
    close(fd);
    if (why == EEXIST) return WholeOutcome::kNameTaken;
    if (why == ENOENT || why == EPERM || why == EOPNOTSUPP || why == EXDEV)
      return WholeOutcome::kCannot;
    *error = Reason(why);
    return WholeOutcome::kFailed;
  }
  if (!CloseFile(fd, error)) {
    // What was written may not all have reached the file.
    Remove(name);
    return WholeOutcome::kFailed;
  }
  return WholeOutcome::kMade;
#else
  (void)name;
  (void)data;
  (void)error;
  return WholeOutcome::kCannot;
#endif
}

bool OutputFolder::ReadFrom(intptr_t file, char* data, size_t size,
                            size_t* got) {
  for (;;) {
    const ssize_t n = read(static_cast<int>(file), data, size);
    if (n >= 0) {
      *got = static_cast<size_t>(n);
      return true;
    }
    if (errno != EINTR) return false;
  }
}

bool OutputFolder::CloseFile(intptr_t file, FileError* error) {
  if (close(static_cast<int>(file)) == 0) return true;
  if (error != nullptr) *error = Reason(errno);
  return false;
}

bool OutputFolder::Exists(std::string_view name) {
  name_.assign(name);
  struct stat st;
  return fstatat(static_cast<int>(handle_), name_.c_str(), &st,
                 AT_SYMLINK_NOFOLLOW) == 0;
}

bool SpillFile::Open(const OutputFolder& folder, const std::string& name,
                     bool* exists, FileError* error) {
  Close();
  const int fd =
      openat(static_cast<int>(folder.handle_), name.c_str(),
             O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    *exists = errno == EEXIST;
    *error = Reason(errno);
    return false;
  }
  // Open, the file needs no name: gone with it, it is left nowhere.
  unlinkat(static_cast<int>(folder.handle_), name.c_str(), 0);
  handle_ = fd;
  size_ = 0;
  return true;
}

bool SpillFile::Write(std::string_view data, FileError* error) {
  int error_number = 0;
  if (!WriteAll(static_cast<int>(handle_), data, &error_number)) {
    *error = Reason(error_number);
    return false;
  }
  size_ += data.size();
  return true;
}

bool SpillFile::Rewind(FileError* error) {
  if (lseek(static_cast<int>(handle_), 0, SEEK_SET) == 0) return true;
  *error = Reason(errno);
  return false;
}

bool SpillFile::Read(char* data, size_t size, size_t* got, FileError* error) {
  if (OutputFolder::ReadFrom(handle_, data, size, got)) return true;
  *error = Reason(errno);
  return false;
}

void SpillFile::Close() {
  if (handle_ == kNoHandle) return;
  close(static_cast<int>(handle_));
  handle_ = kNoHandle;
  size_ = 0;
}

bool FolderEntries(const std::string& folder, std::vector<std::string>* names,
                   FileError* error) {
  names->clear();
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    *error = Reason(errno);
    return false;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names->emplace_back(name);
  }
  closedir(dir);
  return true;
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

MakeFolderResult MakeFolder(const std::string& path, FileError* error) {
  if (mkdir(path.c_str(), 0777) == 0) return MakeFolderResult::kMade;
  const int error_number = errno;
  *error = Reason(error_number);
  // A system may report a folder that is there as one that cannot be made.
  if (error_number == EEXIST ||
      ((error_number == EACCES || error_number == EPERM) && IsFolder(path)))
    return MakeFolderResult::kPathAccessError;
  return MakeFolderResult::kOtherError;
}

bool MovePath(const std::string& from, const std::string& to,
              FileError* error) {
  if (rename(from.c_str(), to.c_str()) == 0) return true;
  *error = Reason(errno);
  return false;
}

namespace {

// Removes what is in the open folder `fd`, at any depth, without following
// a symbolic link. Closes `fd`.
bool RemoveFolderContents(int fd, FileError* error) {
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    *error = Reason(errno);
    close(fd);
    return false;
  }
  bool ok = true;
  while (ok) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) {
        *error = Reason(errno);
        ok = false;
      }
      break;
    }
    const char* name = entry->d_name;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
    struct stat st;
    if (fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      *error = Reason(errno);
      ok = false;
      break;
    }
    if (S_ISDIR(st.st_mode)) {
      const int sub = openat(dirfd(dir), name,
                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) {
        *error = Reason(errno);
        ok = false;
        break;
      }
      ok = RemoveFolderContents(sub, error);
      if (ok && unlinkat(dirfd(dir), name, AT_REMOVEDIR) != 0) {
        *error = Reason(errno);
        ok = false;
      }
    } else if (unlinkat(dirfd(dir), name, 0) != 0) {
      *error = Reason(errno);
      ok = false;
    }
  }
  closedir(dir);
  return ok;
}

}  // namespace

bool RemoveFolderTree(const std::string& path, FileError* error) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    *error = Reason(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    if (unlink(path.c_str()) == 0) return true;
    *error = Reason(errno);
    return false;
  }
  const int fd =
      open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    *error = Reason(errno);
    return false;
  }
  if (!RemoveFolderContents(fd, error)) return false;
  if (rmdir(path.c_str()) == 0) return true;
  *error = Reason(errno);
  return false;
}

bool IsEmptyFolder(const std::string& path, FileError* error) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) {
    *error = Reason(errno);
    return false;
  }
  bool empty = true;
  while (const dirent* entry = readdir(dir)) {
    if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) {
      empty = false;
      break;
    }
  }
  closedir(dir);
  return empty;
}

bool InputFile::Open(const std::string& path, FileError* error) {
  Close();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = Reason(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = {FileProblem::kNotRegularFile, {}};
    close(fd);
    return false;
  }
  handle_ = fd;
  return true;
}

bool InputFile::Read(char* data, size_t size, size_t* got, FileError* error) {
  for (;;) {
    const ssize_t n = read(static_cast<int>(handle_), data, size);
    if (n >= 0) {
      *got = static_cast<size_t>(n);
      return true;
    }
    if (errno == EINTR) continue;
    *error = Reason(errno);
    return false;
  }
}

void InputFile::Close() {
  if (handle_ == kNoHandle) return;
  close(static_cast<int>(handle_));
  handle_ = kNoHandle;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::string LinkedPath(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {};
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string result = resolved;
  free(resolved);
  return result;
}

bool FileIdentity(const std::string& path, uint64_t* identity) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  *identity = static_cast<uint64_t>(st.st_ino) ^
              static_cast<uint64_t>(st.st_dev) * 0x9E3779B97F4A7C15u;
  return true;
}

void KeepRunningPastFileSizeLimit() { signal(SIGXFSZ, SIG_IGN); }

}  // namespace plimber::platform
