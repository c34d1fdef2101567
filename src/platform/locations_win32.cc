/*
 * Answers the same questions through the Windows API and hands every result out as UTF-8. Text
 * from the ANSI calls goes through FromAnsi, and text from the wide calls through Narrow. The
 * editor functions share WindowsWriteCommand, so the command offered as default and the one
 * recognised later are spelled alike.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "platform/locations.h"
#include "platform/text_win32.h"

namespace plimber::platform {
namespace {

// ANSI code page text to and from UTF-8.
std::string FromAnsi(std::string_view ansi) {
  // UTF-16 is the step between the two encodings, as Windows converts code pages only to and from
  // it.
  return Narrow(Widen(ansi, CP_ACP));
}

std::string ToAnsi(std::string_view utf8) {
  return Narrow(Widen(utf8), CP_ACP);
}

}  // namespace

std::string WindowsDirectory() {
  std::vector<char> buffer(MAX_PATH + 1);
  const UINT n =
      GetWindowsDirectoryA(buffer.data(), static_cast<UINT>(buffer.size()));
  // On success n leaves out the terminator; when the buffer is too small, n is the size needed. A
  // value at or above the buffer's size therefore means that no path was stored.
  if (n == 0 || n >= buffer.size()) return "C:\\Windows";
  return FromAnsi(std::string(buffer.data(), n));
}

std::string ExecutablePath() {
  // Long paths would be cut short in a fixed buffer, so the buffer grows
  // until the whole path fits.
  std::vector<char> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, buffer.data(),
                                       static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A path that was cut short returns the full buffer size, so only a smaller n proves it whole.
    // The buffer grows from 261 to 522 characters, then 1044.
    if (n < buffer.size()) return FromAnsi(std::string(buffer.data(), n));
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

std::string WindowsWriteCommand(const std::string& windows_dir) {
  return windows_dir + "\\write.exe ";
}

std::string SystemFolder() {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  const UINT n =
      GetSystemDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
  if (n == 0 || n >= buffer.size()) return "C:\\Windows\\System32";
  return Narrow(std::wstring(buffer.data(), n));
}

}  // namespace

std::string DefaultEditorCommand(const std::string& windows_dir) {
  // Windows since 11 has no write.exe in its folder.
  const DWORD write =
      GetFileAttributesW(Widen(windows_dir + "\\write.exe").c_str());
  // A folder that happens to be called write.exe does not count as the program.
  if (write != INVALID_FILE_ATTRIBUTES && !(write & FILE_ATTRIBUTE_DIRECTORY))
    return WindowsWriteCommand(windows_dir);
  return SystemFolder() + "\\notepad.exe ";
}

bool IsWindowsWriteCommand(std::string_view command,
                           const std::string& windows_dir) {
  return command == WindowsWriteCommand(windows_dir);
}

bool IsFolderWritable(const std::string& folder) {
  const std::wstring probe = Widen(folder + "\\.plimber-write-test");
  // The system deletes the probe when its handle closes, so no separate delete is needed.
  // CREATE_ALWAYS lets the test succeed even if a file of that name is already there.
  HANDLE file = CreateFileW(
      probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool IsSharedProgramFolder(const std::string&) { return false; }

std::string UserSettingsFolder() {
  const DWORD size = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  // The size asked for first counts the terminator, while this call returns the length without it;
  // resizing drops the extra null before the folder name is appended.
  value.resize(GetEnvironmentVariableW(L"APPDATA", value.data(), size));
  return Narrow(value) + "\\plimber";
}

std::string SettingsTextFromFile(std::string_view bytes) {
  return FromAnsi(bytes);
}

std::string SettingsTextToFile(std::string_view utf8) { return ToAnsi(utf8); }

std::string HostName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(name, &size)) return {};
  return Narrow(std::wstring(name, size));
}

uint64_t ProcessId() { return GetCurrentProcessId(); }

bool ProcessIsRunning(uint64_t pid) {
  // A larger number would lose its high bits in the cast: 4294967297 would ask about process 1.
  if (pid == 0 || pid > 0xFFFFFFFFu) return false;
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr)
    return GetLastError() != ERROR_INVALID_PARAMETER;  // no such process
  // An ended process can still be opened while someone holds a handle to it, so opening proves
  // nothing. The handle is signalled once the process ends; a timeout after zero wait means it
  // still runs.
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

}  // namespace plimber::platform
