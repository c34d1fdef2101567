// The settings file "qdv.ini" and the program's own locations. All four
// operations work on Program::Settings in place.
//
// The file holds five lines, read by position: "[DefaultDir]=" and the
// default folder, "[DirName]=" and the folder-name length, "[Editor]=" and
// the editor command; "z" in line 1 or 3 stands for the system default.
// Then "[Encoding]=" and the logs' code page (shift_jis, euc-jp, utf-8 or
// auto) and "[Mime]=" and 1 for MIME message files, 0 for the plain layout;
// a file of the first three lines alone reads as shift_jis and 0.
#ifndef PLIMBER_GLOBAL_SETTINGS_H_
#define PLIMBER_GLOBAL_SETTINGS_H_

#include <string>

#include "global/program.h"

namespace plimber {

// Sets WindowsDir (the home folder outside Windows) and ProgramDir (the
// folder of the running executable).
void LocateProgram(Program& p);

// Sets SettingsPath: ProgramDir + separator + "qdv.ini", or the user's
// configuration folder when ProgramDir cannot be written.
void ChooseSettingsPath(Program& p);

// Sets SettingsPath for a program that only reads the settings, without
// making or writing anything: the file beside the program when there is
// one, else the one in the user's configuration folder when there is one,
// else the place beside the program.
void FindSettingsPath(Program& p);

// Reads DefaultDir, DirNameLength, EditorCommand, Encoding and Mime from
// SettingsPath.
// Returns false, with the file and the reason in *error, when the file
// cannot be read; a missing file gives the defaults, written to the file.
// Only the start of a file far bigger than five lines need is read, and
// *warning (when given) then says so.
bool ReadSettings(Program& p, std::string* error,
                  std::string* warning = nullptr);

// ReadSettings for an existing file, which is only read: when it cannot be,
// the record gets the defaults and the file stays as it is.
bool ReadSettingsFile(Program& p, std::string* error, std::string* warning);

// Writes the five values to SettingsPath, replacing the whole file in one
// step. On failure the file stays as it was, the values stay in memory and
// *error names the file and reason.
bool WriteSettings(Program& p, std::string* error);

// Puts the resolved defaults into the record only; the file is left alone.
void SetDefaultSettings(Program& p);

// Puts "z", 3, "z", shift_jis and 0 into the file and the resolved
// defaults into the record.
bool ResetSettings(Program& p, std::string* error);

// Sets the conversion's Options (code page or its detection, MIME layout)
// from Settings.Encoding and Settings.Mime, for a run started in the window.
void TakeConversionSettings(Program& p);

}  // namespace plimber

#endif  // PLIMBER_GLOBAL_SETTINGS_H_
