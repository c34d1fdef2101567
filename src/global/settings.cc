#include "global/settings.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "global/number.h"
#include "global/utf8.h"
#include "platform/file.h"
#include "platform/locations.h"
#include "platform/path.h"

namespace plimber {
namespace {

constexpr char kSettingsFileName[] = "qdv.ini";
constexpr std::string_view kDefaultMarker = "z";
// The folder-name length's line, counted from 0.
constexpr size_t kDirNameLine = 1;
// What of a line a note about it shows.
constexpr size_t kMostShownBytes = 60;

// One line of the file: its label, the value ResetSettings writes, and how
// the value goes into the record and comes out of it. A value starts at the
// character after the label's length, whatever the line's first characters
// are; a line the file does not have gives the empty value.
struct SettingsLine {
  std::string_view Label;
  std::string_view ResetValue;
  void (*Take)(std::string_view value, Settings& s);
  std::string (*Give)(const Settings& s);
};

void TakeDefaultDir(std::string_view value, Settings& s) {
  s.DefaultDir = value == kDefaultMarker ? s.WindowsDir : std::string(value);
}

void TakeDirNameLength(std::string_view value, Settings& s) {
  // A number outside the 16-bit range would not fit, and a line without one
  // would make folders of no name, the logs' own: the default stands in,
  // and ReadSettings notes a line without a number.
  int64_t length = 0;
  s.DirNameLength = ReadLeadingNumber(value, &length) && length >= INT16_MIN &&
                            length <= INT16_MAX
                        ? static_cast<int16_t>(length)
                        : kDefaultDirNameLength;
}

// The default editor, as "z" or as the file holds it once written, is the
// one the system has now; a user's own editor is kept as it is.
void TakeEditorCommand(std::string_view value, Settings& s) {
  s.EditorCommand = value == kDefaultMarker ||
                            platform::IsWindowsWriteCommand(value, s.WindowsDir)
                        ? platform::DefaultEditorCommand(s.WindowsDir)
                        : std::string(value);
}

// A file without lines 4 and 5, or with a name this program does not know
// there, gives the plain conversion.
void TakeEncoding(std::string_view value, Settings& s) {
  s.Encoding = IsEncodingName(value) ? value : kShiftJisEncoding;
}

// 2 asks for UTF-8; any other number but 0 for MIME in the log's code page.
void TakeMime(std::string_view value, Settings& s) {
  const int64_t number = ReadLeadingNumber(value);
  s.Mime = number == 0   ? MimeMode::kOff
           : number == 2 ? MimeMode::kUtf8
                         : MimeMode::kLogCodePage;
}

// The archive's folder, as it stands; empty for none.
void TakeHtmlFolder(std::string_view value, Settings& s) {
  s.HtmlFolder = value;
}

constexpr SettingsLine kSettingsLines[] = {
    {"[DefaultDir]=", kDefaultMarker, TakeDefaultDir,
     [](const Settings& s) { return s.DefaultDir; }},
    {"[DirName]=", "3", TakeDirNameLength,  // kDefaultDirNameLength
     [](const Settings& s) { return std::to_string(s.DirNameLength); }},
    {"[Editor]=", kDefaultMarker, TakeEditorCommand,
     [](const Settings& s) { return s.EditorCommand; }},
    {"[Encoding]=", kShiftJisEncoding, TakeEncoding,
     [](const Settings& s) { return s.Encoding; }},
    {"[Mime]=", "0", TakeMime,
     [](const Settings& s) {
       return std::to_string(static_cast<int>(s.Mime));
     }},
    {"[Html]=", "", TakeHtmlFolder,
     [](const Settings& s) { return s.HtmlFolder; }},
};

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

// Takes the values from the settings text, by position alone.
void TakeValues(Settings& s, std::string_view text, SettingsNotes* notes) {
  const std::vector<std::string_view> lines = SplitSettingsLines(text);
  for (size_t n = 0; n < std::size(kSettingsLines); ++n) {
    const SettingsLine& line = kSettingsLines[n];
    const std::string_view held = n < lines.size() ? lines[n] : "";
    const std::string_view value = AfterCharacters(held, line.Label.size());
    line.Take(value, s);
    int64_t ignored = 0;
    if (n == kDirNameLine && notes != nullptr &&
        !ReadLeadingNumber(value, &ignored)) {
      notes->NoDirNameLength = true;
      notes->DirNameLine = held.substr(0, kMostShownBytes);
    }
  }
}

// The file's text: each label and the value `value` gives for it, each line
// ended by CR LF, and an empty line.
template <typename ValueOf>
std::string SettingsText(ValueOf value) {
  std::string text;
  for (const SettingsLine& line : kSettingsLines)
    text.append(line.Label).append(value(line)).append("\r\n");
  return text.append("\r\n");
}

bool WriteSettingsText(const std::string& path, std::string_view text,
                       platform::FileError* error) {
  return platform::ReplaceWholeFile(path, platform::SettingsTextToFile(text),
                                    error);
}

}  // namespace

void LocateProgram(Settings& s) {
  s.WindowsDir = platform::WindowsDirectory();
  const std::string exe = platform::ExecutablePath();
  const size_t cut = platform::LastSeparator(exe);
  s.ProgramDir = cut == std::string::npos ? std::string() : exe.substr(0, cut);
}

void ChooseSettingsPath(Settings& s) {
  const std::string beside =
      platform::JoinPath(s.ProgramDir, kSettingsFileName);
  if (!platform::IsSharedProgramFolder(s.ProgramDir) &&
      platform::IsFolderWritable(s.ProgramDir)) {
    s.SettingsPath = beside;
    return;
  }
  const std::string folder = platform::UserSettingsFolder();
  platform::FileError ignored;
  std::string not_made;
  if (folder.empty() || !platform::MakeFolders(folder, &ignored, &not_made)) {
    // Nowhere better: the file beside the program, whose failures are
    // reported when it is read or written.
    s.SettingsPath = beside;
    return;
  }
  s.SettingsPath = platform::JoinPath(folder, kSettingsFileName);
}

void FindSettingsPath(Settings& s) {
  s.SettingsPath = platform::JoinPath(s.ProgramDir, kSettingsFileName);
  if (platform::FileExists(s.SettingsPath)) return;
  const std::string folder = platform::UserSettingsFolder();
  const std::string user = platform::JoinPath(folder, kSettingsFileName);
  if (!folder.empty() && platform::FileExists(user)) s.SettingsPath = user;
}

bool ReadSettings(Settings& s, platform::FileError* error,
                  SettingsNotes* notes) {
  if (!platform::FileExists(s.SettingsPath)) return ResetSettings(s, error);
  return ReadSettingsFile(s, error, notes);
}

bool ReadSettingsFile(Settings& s, platform::FileError* error,
                      SettingsNotes* notes) {
  std::string bytes;
  bool whole = true;
  if (!platform::ReadFileStart(s.SettingsPath, kMostSettingsBytes, &bytes,
                               &whole, error)) {
    SetDefaultSettings(s);
    return false;
  }
  if (notes != nullptr) {
    *notes = SettingsNotes();
    notes->OnlyStartRead = !whole;
  }
  TakeValues(s, platform::SettingsTextFromFile(bytes), notes);
  return true;
}

bool WriteSettings(const Settings& s, platform::FileError* error) {
  return WriteSettingsText(
      s.SettingsPath,
      SettingsText([&](const SettingsLine& line) { return line.Give(s); }),
      error);
}

void SetDefaultSettings(Settings& s) {
  for (const SettingsLine& line : kSettingsLines) line.Take(line.ResetValue, s);
}

bool ResetSettings(Settings& s, platform::FileError* error) {
  const bool written = WriteSettingsText(
      s.SettingsPath,
      SettingsText([](const SettingsLine& line) { return line.ResetValue; }),
      error);
  // The record gets the values the markers stand for, whether or not the
  // file could take them.
  SetDefaultSettings(s);
  return written;
}

bool ReadDirNameLength(std::string_view text, int16_t* length) {
  int64_t value = 0;
  if (!ReadWholeNumber(text, &value) || value < 0 || value > kMaxDirNameLength)
    return false;
  *length = static_cast<int16_t>(value);
  return true;
}

}  // namespace plimber
