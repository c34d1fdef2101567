#include <windows.h>

#include <algorithm>

#include "platform/file.h"
#include "platform/text_win32.h"

namespace plimber::platform {
namespace {

bool WriteAll(HANDLE file, std::string_view data, DWORD* error_code) {
  while (!data.empty()) {
    const DWORD chunk = data.size() > 0x40000000u
                            ? 0x40000000u
                            : static_cast<DWORD>(data.size());
    DWORD written = 0;
    if (!WriteFile(file, data.data(), chunk, &written, nullptr)) {
      *error_code = GetLastError();
      return false;
    }
    data.remove_prefix(written);
  }
  return true;
}

// Opens `path` as WriteWholeFile describes; INVALID_HANDLE_VALUE, with the
// reason in *error, when it cannot be or must not be written. A new file
// needs one call; something that is there already is looked at first, so
// that a symbolic link is never written through.
HANDLE OpenForWriting(const std::wstring& path, std::string* error) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD code = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      *error = kSymbolicLinkInTheWay;
      return INVALID_HANDLE_VALUE;
    }
    file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) code = GetLastError();
  }
  if (file == INVALID_HANDLE_VALUE) {
    // Windows refuses a folder of that name as access denied; it is told
    // as what it is.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    *error = code == ERROR_ACCESS_DENIED &&
                     attributes != INVALID_FILE_ATTRIBUTES &&
                     (attributes & FILE_ATTRIBUTE_DIRECTORY)
                 ? kIsFolder
                 : SystemMessage(code);
    return INVALID_HANDLE_VALUE;
  }
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    *error = kNotRegularFile;
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

// The file or folder at `path`, opened only to ask about it.
HANDLE OpenToLookAt(const std::string& path) {
  return CreateFileW(Widen(path).c_str(), 0,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                     nullptr);
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string* contents,
                   std::string* error) {
  bool whole = true;
  return ReadFileStart(path, SIZE_MAX, contents, &whole, error);
}

bool ReadFileStart(const std::string& path, size_t limit, std::string* contents,
                   bool* whole, std::string* error) {
  const std::wstring wide = Widen(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *error = kIsFolder;
    return false;
  }
  HANDLE file =
      CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = SystemMessage(GetLastError());
    return false;
  }
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    *error = kIsDeviceOrPipe;
    return false;
  }
  // At most one byte past the limit is read: it tells that the file goes on.
  const size_t most = limit < SIZE_MAX ? limit + 1 : SIZE_MAX;
  // Read straight into a buffer one byte bigger than the file, so that a
  // big log is neither copied nor regrown on its way in.
  LARGE_INTEGER size{};
  GetFileSizeEx(file, &size);
  const auto file_size = static_cast<size_t>(size.QuadPart);
  contents->clear();
  contents->resize(file_size < most ? file_size + 1 : most);
  size_t filled = 0;
  for (;;) {
    if (filled == contents->size()) {
      if (filled == most) break;
      // The file may have grown since its size was taken; look for more.
      contents->resize(filled + std::min<size_t>(65536, most - filled));
    }
    const size_t room = contents->size() - filled;
    const DWORD chunk =
        room > 0x40000000u ? 0x40000000u : static_cast<DWORD>(room);
    DWORD n = 0;
    if (!ReadFile(file, contents->data() + filled, chunk, &n, nullptr)) {
      *error = SystemMessage(GetLastError());
      CloseHandle(file);
      return false;
    }
    if (n == 0) break;
    filled += n;
  }
  *whole = filled <= limit;
  contents->resize(*whole ? filled : limit);
  CloseHandle(file);
  return true;
}

bool WriteWholeFile(const std::string& path, std::string_view data,
                    std::string* error) {
  const std::wstring wide = Widen(path);
  HANDLE file = OpenForWriting(wide, error);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD error_code = 0;
  bool ok = WriteAll(file, data, &error_code);
  if (!CloseHandle(file) && ok) {
    ok = false;
    error_code = GetLastError();
  }
  if (!ok) {
    *error = SystemMessage(error_code);
    DeleteFileW(wide.c_str());
  }
  return ok;
}

bool OutputFile::Open(const std::string& path, std::string* error) {
  Discard();
  HANDLE file = OpenForWriting(Widen(path), error);
  if (file == INVALID_HANDLE_VALUE) return false;
  path_ = path;
  handle_ = reinterpret_cast<intptr_t>(file);
  return true;
}

bool OutputFile::Write(std::string_view data, std::string* error) {
  DWORD error_code = 0;
  if (WriteAll(reinterpret_cast<HANDLE>(handle_), data, &error_code))
    return true;
  *error = SystemMessage(error_code);
  Discard();
  return false;
}

bool OutputFile::Close(std::string* error) {
  HANDLE file = reinterpret_cast<HANDLE>(handle_);
  handle_ = kNoHandle;
  if (CloseHandle(file)) return true;
  *error = SystemMessage(GetLastError());
  DeleteFileW(Widen(path_).c_str());
  return false;
}

void OutputFile::Discard() {
  if (!IsOpen()) return;
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kNoHandle;
  DeleteFileW(Widen(path_).c_str());
}

bool MoveFileOver(const std::string& from, const std::string& to,
                  std::string* error) {
  const std::wstring wide_from = Widen(from);
  if (MoveFileExW(wide_from.c_str(), Widen(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  *error = SystemMessage(GetLastError());
  DeleteFileW(wide_from.c_str());
  return false;
}

MakeFolderResult MakeFolder(const std::string& path, std::string* error) {
  if (CreateDirectoryW(Widen(path).c_str(), nullptr))
    return MakeFolderResult::kMade;
  const DWORD code = GetLastError();
  *error = SystemMessage(code);
  // Windows may report a folder that is there as access denied.
  if (code == ERROR_ALREADY_EXISTS ||
      (code == ERROR_ACCESS_DENIED && IsFolder(path)))
    return MakeFolderResult::kPathAccessError;
  return MakeFolderResult::kOtherError;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::string& path) {
  return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string LinkedPath(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return {};
  HANDLE file = OpenToLookAt(path);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::wstring target(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(file, target.data(),
                                      static_cast<DWORD>(target.size()), 0);
  if (n >= target.size()) {
    target.resize(n);
    n = GetFinalPathNameByHandleW(file, target.data(),
                                  static_cast<DWORD>(target.size()), 0);
  }
  CloseHandle(file);
  if (n == 0 || n >= target.size()) return {};
  target.resize(n);
  // The answer comes as "\\?\C:\..." or "\\?\UNC\server\...".
  if (target.starts_with(L"\\\\?\\UNC\\"))
    return "\\" + Narrow(target.substr(7));
  if (target.starts_with(L"\\\\?\\")) return Narrow(target.substr(4));
  return Narrow(target);
}

bool FileIdentity(const std::string& path, uint64_t* identity) {
  HANDLE file = OpenToLookAt(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known) return false;
  const uint64_t index =
      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  *identity = index ^ static_cast<uint64_t>(info.dwVolumeSerialNumber) *
                          0x9E3779B97F4A7C15u;
  return true;
}

void KeepRunningPastFileSizeLimit() {}

}  // namespace plimber::platform
