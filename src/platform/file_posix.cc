#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file.h"

namespace plimber::platform {
namespace {

std::string Reason(int error_number) { return strerror(error_number); }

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

}  // namespace

bool ReadWholeFile(const std::string& path, std::string* contents,
                   std::string* error) {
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
    *error = S_ISDIR(st.st_mode)
                 ? "is a folder, not a log file"
                 : "is not a regular file (a device, pipe or socket)";
    close(fd);
    return false;
  }
  contents->clear();
  // One byte more than the file holds, so that the read which finds the end
  // has room and the whole text is not copied into a bigger buffer for it.
  contents->resize(static_cast<size_t>(st.st_size) + 1);
  size_t filled = 0;
  for (;;) {
    if (filled == contents->size()) {
      // The file may have grown since fstat; look for more.
      contents->resize(filled + 65536);
    }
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
  contents->resize(filled);
  close(fd);
  return true;
}

bool WriteWholeFile(const std::string& path, std::string_view data,
                    std::string* error) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    *error = Reason(errno);
    return false;
  }
  int error_number = 0;
  bool ok = WriteAll(fd, data, &error_number);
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
                  std::string* error) {
  if (rename(from.c_str(), to.c_str()) == 0) return true;
  *error = Reason(errno);
  unlink(from.c_str());
  return false;
}

MakeFolderResult MakeFolder(const std::string& path, std::string* error) {
  if (mkdir(path.c_str(), 0777) == 0) return MakeFolderResult::kMade;
  const int error_number = errno;
  *error = Reason(error_number);
  if (error_number == EEXIST || error_number == EACCES)
    return MakeFolderResult::kPathAccessError;
  return MakeFolderResult::kOtherError;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace plimber::platform
