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
HANDLE OpenForWriting(const std::wstring& path, FileError* error) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD code = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      *error = {FileProblem::kSymbolicLinkInTheWay, {}};
      return INVALID_HANDLE_VALUE;
    }
    file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) code = GetLastError();
  }
  if (file == INVALID_HANDLE_VALUE) {
    *error = {FileProblem::kSystem, SystemMessage(code)};
    return INVALID_HANDLE_VALUE;
  }
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    *error = {FileProblem::kNotRegularFile, {}};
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
                   FileError* error) {
  bool whole = true;
  return ReadFileStart(path, SIZE_MAX, contents, &whole, error);
}

bool ReadFileStart(const std::string& path, size_t limit, std::string* contents,
                   bool* whole, FileError* error) {
  const std::wstring wide = Widen(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *error = {FileProblem::kIsFolder, {}};
    return false;
  }
  HANDLE file =
      CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
    return false;
  }
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    *error = {FileProblem::kIsDeviceOrPipe, {}};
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
      *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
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
                    FileError* error) {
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
    *error = {FileProblem::kSystem, SystemMessage(error_code)};
    DeleteFileW(wide.c_str());
  }
  return ok;
}

bool OutputFile::Open(const std::string& path, FileError* error) {
  Discard();
  HANDLE file = OpenForWriting(Widen(path), error);
  if (file == INVALID_HANDLE_VALUE) return false;
  path_ = path;
  handle_ = reinterpret_cast<intptr_t>(file);
  return true;
}

bool OutputFile::Write(std::string_view data, FileError* error) {
  DWORD error_code = 0;
  if (WriteAll(reinterpret_cast<HANDLE>(handle_), data, &error_code))
    return true;
  *error = {FileProblem::kSystem, SystemMessage(error_code)};
  Discard();
  return false;
}

bool OutputFile::Close(FileError* error) {
  HANDLE file = reinterpret_cast<HANDLE>(handle_);
  handle_ = kNoHandle;
  if (CloseHandle(file)) return true;
  *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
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
                  FileError* error) {
  const std::wstring wide_from = Widen(from);
  if (MoveFileExW(wide_from.c_str(), Widen(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
  DeleteFileW(wide_from.c_str());
  return false;
}

MakeFolderResult MakeFolder(const std::string& path, FileError* error) {
  if (CreateDirectoryW(Widen(path).c_str(), nullptr))
    return MakeFolderResult::kMade;
  const DWORD code = GetLastError();
  *error = {FileProblem::kSystem, SystemMessage(code)};
  // Windows may report a folder that is there as access denied.
  if (code == ERROR_ALREADY_EXISTS ||
      (code == ERROR_ACCESS_DENIED && IsFolder(path)))
    return MakeFolderResult::kPathAccessError;
  return MakeFolderResult::kOtherError;
}

bool MovePath(const std::string& from, const std::string& to,
              FileError* error) {
  if (MoveFileExW(Widen(from).c_str(), Widen(to).c_str(),
                  MOVEFILE_WRITE_THROUGH))
    return true;
  *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
  return false;
}

namespace {

// Removes the file, link or empty folder at `path`, read-only or not.
bool RemoveOne(const std::wstring& path, DWORD attributes, FileError* error) {
  if (attributes & FILE_ATTRIBUTE_READONLY)
    SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  const bool removed = (attributes & FILE_ATTRIBUTE_DIRECTORY)
                           ? RemoveDirectoryW(path.c_str())
                           : DeleteFileW(path.c_str());
  if (removed) return true;
  *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
  return false;
}

// Removes what is in the folder `path`, at any depth; a link (a reparse
// point) is removed, never entered.
bool RemoveContents(const std::wstring& path, FileError* error) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
    return false;
  }
  bool ok = true;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring inner = path + L"\\" + name;
    const DWORD attributes = found.dwFileAttributes;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
      ok = RemoveContents(inner, error);
    if (ok) ok = RemoveOne(inner, attributes, error);
  } while (ok && FindNextFileW(find, &found));
  FindClose(find);
  return ok;
}

}  // namespace

bool RemoveFolderTree(const std::string& path, FileError* error) {
  const std::wstring wide = Widen(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) &&
      !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      !RemoveContents(wide, error))
    return false;
  return RemoveOne(wide, attributes, error);
}

bool IsEmptyFolder(const std::string& path, FileError* error) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((Widen(path) + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
    return false;
  }
  bool empty = true;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") empty = false;
  } while (empty && FindNextFileW(find, &found));
  FindClose(find);
  return empty;
}

bool InputFile::Open(const std::string& path, FileError* error) {
  Close();
  HANDLE file =
      CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
    return false;
  }
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    *error = {FileProblem::kNotRegularFile, {}};
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  return true;
}

bool InputFile::Read(char* data, size_t size, size_t* got, FileError* error) {
  const DWORD chunk =
      size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  DWORD n = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(handle_), data, chunk, &n, nullptr)) {
    *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
    return false;
  }
  *got = n;
  return true;
}

void InputFile::Close() {
  if (handle_ == kNoHandle) return;
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kNoHandle;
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
