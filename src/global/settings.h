// The settings file "qdv.ini" and the program's own locations. Every
// operation works on the Settings record it is given.
//
// The file holds six lines, read by position: "[DefaultDir]=" and the
// default folder, "[DirName]=" and the folder-name length, "[Editor]=" and
// the editor command; "z" in line 1 or 3 stands for the system default.
// Then "[Encoding]=" and the logs' code page (shift_jis, euc-jp, utf-8 or
// auto) and "[Mime]=" and 1 for MIME message files, 2 for MIME message
// files in UTF-8, 0 for the plain layout; then "[Html]=" and the folder of
// the runs' HTML archive, empty for none. A file of the first three lines
// alone reads as shift_jis, 0 and no archive.
#ifndef PLIMBER_GLOBAL_SETTINGS_H_
#define PLIMBER_GLOBAL_SETTINGS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "global/records.h"
#include "platform/file.h"

namespace plimber {

// How much of the settings file is read at most: six lines of paths and
// names fit many times over.
inline constexpr size_t kMostSettingsBytes = size_t{64} << 10;

// Sets WindowsDir (the home folder outside Windows) and ProgramDir (the
// folder of the running executable).
void LocateProgram(Settings& settings);

// Sets SettingsPath: ProgramDir + separator + "qdv.ini", or the user's
// configuration folder when ProgramDir cannot be written or is a folder
// that installed programs share (/usr/bin).
// REQUIRES: ProgramDir set (LocateProgram).
void ChooseSettingsPath(Settings& settings);

// Sets SettingsPath for a program that only reads the settings, without
// making or writing anything: the file beside the program when there is
// one, else the one in the user's configuration folder when there is one,
// else the place beside the program.
// REQUIRES: ProgramDir set (LocateProgram).
void FindSettingsPath(Settings& settings);

// What reading a settings file found amiss in a file it could read, for the
// program to tell the user.
struct SettingsNotes {
  // The file is bigger than kMostSettingsBytes: only its start was read.
  bool OnlyStartRead = false;
  // Line 2 holds no number after its label (it is empty, missing, or holds
  // something else): DirNameLength got the default instead, 3.
  bool NoDirNameLength = false;
  std::string DirNameLine;  // that line as the file holds it, cut short
};

// Reads DefaultDir, DirNameLength, EditorCommand, Encoding, Mime and
// HtmlFolder from SettingsPath.
// Returns false, with the reason in *error, when the file cannot be read;
// a missing file gives the defaults, written to the file. What else was
// amiss goes into *notes, when given.
// REQUIRES: SettingsPath and WindowsDir set.
bool ReadSettings(Settings& settings, platform::FileError* error,
                  SettingsNotes* notes = nullptr);

// ReadSettings for an existing file, which is only read: when it cannot be,
// the record gets the defaults and the file stays as it is.
bool ReadSettingsFile(Settings& settings, platform::FileError* error,
                      SettingsNotes* notes);

// Writes the six values to SettingsPath, replacing the whole file in one
// step. On failure the file stays as it was and *error says why.
bool WriteSettings(const Settings& settings, platform::FileError* error);

// Puts the resolved defaults into the record only; the file is left alone.
// REQUIRES: WindowsDir set.
void SetDefaultSettings(Settings& settings);

// Puts "z", 3, "z", shift_jis, 0 and no archive into the file and the resolved
// defaults into the record.
// REQUIRES: SettingsPath and WindowsDir set.
bool ResetSettings(Settings& settings, platform::FileError* error);

// The folder-name length of a run, as typed into the window's box or given
// on the command line: the whole text must be a number (rounded half to
// even) from 0 to kMaxDirNameLength. False for anything else.
bool ReadDirNameLength(std::string_view text, int16_t* length);

}  // namespace plimber

#endif  // PLIMBER_GLOBAL_SETTINGS_H_
