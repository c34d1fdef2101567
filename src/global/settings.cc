#include "global/settings.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "convert/columns.h"
#include "global/number.h"
#include "platform/file.h"
#include "platform/locations.h"

namespace plimber {
namespace {

constexpr char kSettingsFileName[] = "qdv.ini";
constexpr std::string_view kDefaultMarker = "z";
constexpr int16_t kDefaultDirNameLength = 3;
constexpr std::string_view kDefaultEncoding = "shift_jis";
constexpr std::string_view kAutoEncoding = "auto";
// Five lines of paths and names fit many times over; a bigger file is not
// read to its end.
constexpr size_t kMostSettingsBytes = 64 * 1024;

// The lines of the settings text; CR LF, LF and CR each end a line.
std::vector<std::string_view> SplitSettingsLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
      ++end;
    pos = end + 1;
  }
  return lines;
}

// The characters of `line` from position `from` (1-based) to its end.
std::string From(std::string_view line, int64_t from) {
  Columns columns;
  columns.Assign(Utf8(), line);
  return std::string(columns.Take(from, columns.Count()));
}

// Takes the values from the settings text, by position alone.
void TakeValues(Settings& s, std::string_view text) {
  const std::vector<std::string_view> lines = SplitSettingsLines(text);
  auto line = [&](size_t n) {
    return n <= lines.size() ? lines[n - 1] : std::string_view();
  };
  const std::string dir = From(line(1), 14);
  s.DefaultDir = dir == kDefaultMarker ? s.WindowsDir : dir;
  // A number outside the 16-bit range would not fit; the default stands in.
  const int64_t length = ReadLeadingNumber(From(line(2), 11));
  s.DirNameLength = length >= INT16_MIN && length <= INT16_MAX
                        ? static_cast<int16_t>(length)
                        : kDefaultDirNameLength;
  const std::string editor = From(line(3), 10);
  s.EditorCommand = editor == kDefaultMarker
                        ? platform::DefaultEditorCommand(s.WindowsDir)
                        : editor;
  // Lines 4 and 5 came later; a file without them, or with a name this
  // program does not know, gives the plain conversion.
  const std::string encoding = From(line(4), 12);
  s.Encoding = encoding == kAutoEncoding || CodePageNamed(encoding) != nullptr
                   ? encoding
                   : std::string(kDefaultEncoding);
  s.Mime = ReadLeadingNumber(From(line(5), 8)) != 0 ? 1 : 0;
}

}  // namespace

void LocateProgram(Program& p) {
  Settings& s = p.Settings;
  s.WindowsDir = platform::WindowsDirectory();
  const std::string exe = platform::ExecutablePath();
#ifdef _WIN32
  const size_t cut = exe.rfind('\\');
#else
  const size_t cut = exe.rfind('/');
#endif
  s.ProgramDir = cut == std::string::npos ? std::string() : exe.substr(0, cut);
}

void ChooseSettingsPath(Program& p) {
  Settings& s = p.Settings;
  const std::string beside =
      s.ProgramDir + platform::kPathSeparator + kSettingsFileName;
  if (platform::IsFolderWritable(s.ProgramDir)) {
    s.SettingsPath = beside;
    return;
  }
  const std::string folder = platform::UserSettingsFolder();
  std::string ignored;
  if (folder.empty() || !platform::MakeFolders(folder, &ignored)) {
    // Nowhere better: the file beside the program, whose failures are
    // reported when it is read or written.
    s.SettingsPath = beside;
    return;
  }
  s.SettingsPath = folder + platform::kPathSeparator + kSettingsFileName;
}

void FindSettingsPath(Program& p) {
  Settings& s = p.Settings;
  s.SettingsPath = s.ProgramDir + platform::kPathSeparator + kSettingsFileName;
  if (platform::FileExists(s.SettingsPath)) return;
  const std::string folder = platform::UserSettingsFolder();
  const std::string user =
      folder + platform::kPathSeparator + kSettingsFileName;
  if (!folder.empty() && platform::FileExists(user)) s.SettingsPath = user;
}

bool ReadSettings(Program& p, std::string* error, std::string* warning) {
  if (!platform::FileExists(p.Settings.SettingsPath))
    return ResetSettings(p, error);
  return ReadSettingsFile(p, error, warning);
}

bool ReadSettingsFile(Program& p, std::string* error, std::string* warning) {
  Settings& s = p.Settings;
  std::string bytes;
  std::string reason;
  bool whole = true;
  if (!platform::ReadFileStart(s.SettingsPath, kMostSettingsBytes, &bytes,
                               &whole, &reason)) {
    SetDefaultSettings(p);
    *error = s.SettingsPath + ": " + reason;
    return false;
  }
  if (!whole && warning != nullptr)
    *warning = s.SettingsPath + ": only its first " +
               std::to_string(kMostSettingsBytes / 1024) +
               " KiB were read; the settings are its first five lines";
  TakeValues(s, platform::SettingsTextFromFile(bytes));
  return true;
}

bool WriteSettings(Program& p, std::string* error) {
  const Settings& s = p.Settings;
  std::string text;
  text.append("[DefaultDir]=").append(s.DefaultDir).append("\r\n");
  text.append("[DirName]=")
      .append(std::to_string(s.DirNameLength))
      .append("\r\n");
  text.append("[Editor]=").append(s.EditorCommand).append("\r\n");
  text.append("[Encoding]=").append(s.Encoding).append("\r\n");
  text.append("[Mime]=").append(std::to_string(s.Mime)).append("\r\n");
  text.append("\r\n");
  std::string reason;
  if (!platform::ReplaceWholeFile(
          s.SettingsPath, platform::SettingsTextToFile(text), &reason)) {
    *error = s.SettingsPath + ": " + reason;
    return false;
  }
  return true;
}

void SetDefaultSettings(Program& p) {
  TakeValues(p.Settings, "[DefaultDir]=z\r\n[DirName]=3\r\n[Editor]=z\r\n");
}

bool ResetSettings(Program& p, std::string* error) {
  Settings& s = p.Settings;
  s.DefaultDir = std::string(kDefaultMarker);
  s.DirNameLength = kDefaultDirNameLength;
  s.EditorCommand = std::string(kDefaultMarker);
  s.Encoding = std::string(kDefaultEncoding);
  s.Mime = 0;
  const bool written = WriteSettings(p, error);
  // The record gets the values the markers stand for, whether or not the
  // file could take them.
  SetDefaultSettings(p);
  return written;
}

void TakeConversionSettings(Program& p) {
  const Settings& s = p.Settings;
  p.Options.DetectCodePage = s.Encoding == kAutoEncoding;
  const CodePage* code_page = CodePageNamed(s.Encoding);
  p.Options.LogCodePage = code_page != nullptr ? code_page : &ShiftJis();
  p.Options.Mime = s.Mime != 0;
}

}  // namespace plimber
