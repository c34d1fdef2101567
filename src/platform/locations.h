// Where the program and the user's things are, and the settings file's code
// page.
#ifndef PLIMBER_PLATFORM_LOCATIONS_H_
#define PLIMBER_PLATFORM_LOCATIONS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace plimber::platform {

// The Windows directory; elsewhere the user's home folder stands for it.
std::string WindowsDirectory();
// The full path of the running executable.
std::string ExecutablePath();
// The editor command that the settings' "z" stands for, ending with a
// blank as a path follows: the Windows directory's "write.exe " where that
// program is there, else Notepad of the system folder, which every Windows
// has ("C:\Windows\System32\notepad.exe "); elsewhere the desktop's
// command for opening a file ("xdg-open ", "open -t ").
std::string DefaultEditorCommand(const std::string& windows_dir);
// Whether `command` is the Windows directory's "write.exe ", exactly as
// "z" reads where that program is there: the default editor as a settings
// file holds it once written, which stands for the default editor too.
// Always false outside Windows.
bool IsWindowsWriteCommand(std::string_view command,
                           const std::string& windows_dir);
// Whether a new file can be made in `folder`: tried, not guessed from
// permission bits.
bool IsFolderWritable(const std::string& folder);
// Whether `folder` is one that installed programs share, where a settings
// file would be every user's and outlive the program's removal: a "bin"
// folder outside Windows, none on Windows (each program has a folder of its
// own there, which the system keeps from users who may not write it).
bool IsSharedProgramFolder(const std::string& folder);
// The folder for the user's own copy of the settings file:
// %APPDATA%\plimber on Windows, else $XDG_CONFIG_HOME/plimber or
// ~/.config/plimber. Empty when none can be found.
std::string UserSettingsFolder();

// This computer's name (empty when the system does not tell it) and the
// running process's number: with the time, what makes a name that no other
// delivery into a Maildir has.
std::string HostName();
uint64_t ProcessId();
// Whether a process of that number is running on this computer; true when
// the system does not tell.
bool ProcessIsRunning(uint64_t pid);

// The settings file is text in the system's ANSI code page on Windows and
// UTF-8 elsewhere; in memory it is UTF-8.
std::string SettingsTextFromFile(std::string_view bytes);
std::string SettingsTextToFile(std::string_view utf8);

}  // namespace plimber::platform

#endif  // PLIMBER_PLATFORM_LOCATIONS_H_
