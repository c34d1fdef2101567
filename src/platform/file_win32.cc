#include <windows.h>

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

}  // namespace

bool ReadWholeFile(const std::string& path, std::string* contents,
                   std::string* error) {
  const std::wstring wide = Widen(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *error = "is a folder, not a log file";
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
    *error = "is not a regular file (a device, pipe or socket)";
    return false;
  }
  // Read straight into a buffer one byte bigger than the file, so that a
  // big log is neither copied nor regrown on its way in.
  LARGE_INTEGER size{};
  GetFileSizeEx(file, &size);
  contents->clear();
  contents->resize(static_cast<size_t>(size.QuadPart) + 1);
  size_t filled = 0;
  for (;;) {
    if (filled == contents->size()) {
      // The file may have grown since its size was taken; look for more.
      contents->resize(filled + 65536);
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
  contents->resize(filled);
  CloseHandle(file);
  return true;
}

bool WriteWholeFile(const std::string& path, std::string_view data,
                    std::string* error) {
  const std::wstring wide = Widen(path);
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = SystemMessage(GetLastError());
    return false;
  }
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
  if (code == ERROR_ALREADY_EXISTS || code == ERROR_ACCESS_DENIED)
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

}  // namespace plimber::platform
