// The user's settings and the program's own locations, which the window,
// the command-line tool and the runs they start all read, and the limits
// of the values they hold.
#ifndef PLIMBER_GLOBAL_RECORDS_H_
#define PLIMBER_GLOBAL_RECORDS_H_

#include <cstdint>
#include <string>

#include "global/encodings.h"

namespace plimber {

// The folder-name length without a setting, and the longest a run takes
// from the window or the command line.
inline constexpr int16_t kDefaultDirNameLength = 3;
inline constexpr int16_t kMaxDirNameLength = 32767;

// How message files are written: the plain layout, MIME in the log's code
// page, or MIME in UTF-8; the values are those of the settings file's
// "[Mime]=" line.
enum class MimeMode : int8_t { kOff = 0, kLogCodePage = 1, kUtf8 = 2 };

// The user's settings and the program's own locations (settings.h reads and
// writes them).
struct Settings {
  std::string DefaultDir;
  int16_t DirNameLength = kDefaultDirNameLength;
  std::string EditorCommand;
  std::string SettingsPath;
  std::string WindowsDir;
  std::string ProgramDir;
  // The logs' code page: one of the names of encodings.h.
  std::string Encoding{kShiftJisEncoding};
  MimeMode Mime = MimeMode::kOff;
  // The folder of the HTML archive of the window's runs; empty for none.
  std::string HtmlFolder;
};

}  // namespace plimber

#endif  // PLIMBER_GLOBAL_RECORDS_H_
