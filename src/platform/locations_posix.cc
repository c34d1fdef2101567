/*
 * Answers questions about folders, the host and processes with POSIX calls, and copies settings
 * text unchanged. The functions keep no state between calls. The home folder found in
 * WindowsDirectory is also the base of the settings folder when XDG_CONFIG_HOME gives no absolute
 * path.
 */
#include <errno.h>
#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

#include "platform/locations.h"

namespace plimber::platform {

std::string WindowsDirectory() {
  const char* home = getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  const passwd* pw = getpwuid(getuid());
  return pw != nullptr && pw->pw_dir != nullptr ? pw->pw_dir : "/";
}

std::string ExecutablePath() {
#ifdef __APPLE__
  uint32_t size = 0;
  // With no room given, this call fails and stores the needed length in size, which the second
  // call relies on.
  _NSGetExecutablePath(nullptr, &size);
  std::vector<char> path(size + 1);
  if (_NSGetExecutablePath(path.data(), &size) != 0) return {};
  return path.data();
#else
  std::vector<char> path(PATH_MAX + 1);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    // readlink cuts a long path silently and adds no terminator, so a completely full buffer may
    // hold only part and is doubled.
    if (static_cast<size_t>(n) < path.size())
      return std::string(path.data(), static_cast<size_t>(n));
    path.resize(path.size() * 2);
  }
#endif
}

std::string DefaultEditorCommand(const std::string&) {
#ifdef __APPLE__
  return "open -t ";
#else
  return "xdg-open ";
#endif
}

bool IsWindowsWriteCommand(std::string_view, const std::string&) {
  return false;
}

bool IsFolderWritable(const std::string& folder) {
  std::string probe = folder + "/.plimber-write-test-XXXXXX";
  // mkstemp writes the name it chose into probe, so unlink below removes that very file.
  const int fd = mkstemp(probe.data());
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

bool IsSharedProgramFolder(const std::string& folder) {
  const size_t cut = folder.find_last_of('/');
  return folder.substr(cut == std::string::npos ? 0 : cut + 1) == "bin";
}

std::string UserSettingsFolder() {
  const char* config = getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/')
    return std::string(config) + "/plimber";
  return WindowsDirectory() + "/.config/plimber";
}

std::string SettingsTextFromFile(std::string_view bytes) {
  return std::string(bytes);
}

std::string SettingsTextToFile(std::string_view utf8) {
  return std::string(utf8);
}

std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

uint64_t ProcessId() { return static_cast<uint64_t>(getpid()); }

bool ProcessIsRunning(uint64_t pid) {
  // To kill, 0 and negative numbers mean process groups, so a number that would become one must
  // not reach it.
  if (pid == 0 || pid > static_cast<uint64_t>(INT_MAX)) return false;
  // EPERM: running, as another user.
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace plimber::platform
