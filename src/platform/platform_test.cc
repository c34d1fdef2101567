// The platform layer on the system it was built for: on Windows the Win32
// sources (GetWindowsDirectoryA, GetModuleFileNameA, the ANSI code page,
// backslash paths), elsewhere the POSIX ones.
#include <gtest/gtest.h>

#include <string>

#include "global/records.h"
#include "global/settings.h"
#include "platform/file.h"
#include "platform/locations.h"
#include "platform/path.h"
#include "testing/sjis.h"
#include "testing/temp_folder.h"

namespace plimber {
namespace {

constexpr char kSep = platform::kPathSeparator;

TEST(LocationsTest, TheProgramFolderHoldsTheRunningProgram) {
  const std::string exe = platform::ExecutablePath();
#ifdef _WIN32
  EXPECT_TRUE(exe.ends_with("\\plimber_core_tests.exe")) << exe;
  EXPECT_EQ(exe.substr(1, 2), ":\\") << exe;
#else
  EXPECT_TRUE(exe.ends_with("/plimber_core_tests")) << exe;
#endif
  EXPECT_TRUE(platform::FileExists(exe));

  Settings s;
  LocateProgram(s);
  EXPECT_EQ(s.ProgramDir + kSep + exe.substr(exe.rfind(kSep) + 1), exe);
  EXPECT_TRUE(platform::IsFolder(s.ProgramDir));
  EXPECT_TRUE(platform::IsFolder(s.WindowsDir)) << s.WindowsDir;
#ifdef _WIN32
  // The system's own folder, with no backslash at its end.
  EXPECT_FALSE(s.WindowsDir.ends_with("\\"));
  EXPECT_TRUE(platform::FileExists(s.WindowsDir + "\\system32"));
#endif
}

#ifdef _WIN32
// The program of the default editor command, without its trailing blank.
std::string EditorProgram(const std::string& command) {
  EXPECT_TRUE(command.ends_with(".exe ")) << command;
  return command.substr(0, command.size() - 1);
}

TEST(LocationsTest, TheDefaultEditorIsOneTheSystemHas) {
  // The system's own Windows folder: write.exe where it has one (Windows
  // 11 and Wine have none), else Notepad of the system folder.
  Settings s;
  LocateProgram(s);
  const std::string editor = platform::DefaultEditorCommand(s.WindowsDir);
  if (platform::FileExists(s.WindowsDir + "\\write.exe")) {
    EXPECT_EQ(editor, s.WindowsDir + "\\write.exe ");
  } else {
    EXPECT_TRUE(editor.ends_with("\\notepad.exe ")) << editor;
  }
  EXPECT_TRUE(platform::FileExists(EditorProgram(editor))) << editor;

  // A Windows folder of the test's own, without and with a write.exe.
  testing::TempFolder windows;
  const std::string notepad = platform::DefaultEditorCommand(windows.Path());
  EXPECT_TRUE(notepad.ends_with("\\notepad.exe ")) << notepad;
  EXPECT_TRUE(platform::FileExists(EditorProgram(notepad))) << notepad;
  EXPECT_FALSE(platform::IsWindowsWriteCommand(notepad, windows.Path()));
  // A folder of that name is no program.
  platform::FileError error;
  ASSERT_EQ(platform::MakeFolder(windows / "write.exe", &error),
            platform::MakeFolderResult::kMade);
  EXPECT_EQ(platform::DefaultEditorCommand(windows.Path()), notepad);
  testing::TempFolder with_write;
  with_write.Write("write.exe", "MZ");
  EXPECT_EQ(platform::DefaultEditorCommand(with_write.Path()),
            with_write / "write.exe ");
  EXPECT_TRUE(platform::IsWindowsWriteCommand(with_write / "write.exe ",
                                              with_write.Path()));
}

TEST(LocationsTest, SettingsTakeTheEditorTheSystemHasForTheDefaultOnly) {
  testing::TempFolder dir;
  Settings s;
  s.WindowsDir = dir / "windows";
  s.SettingsPath = dir / "qdv.ini";
  platform::FileError error;
  ASSERT_EQ(platform::MakeFolder(s.WindowsDir, &error),
            platform::MakeFolderResult::kMade);
  const std::string notepad = platform::DefaultEditorCommand(s.WindowsDir);
  const struct {
    std::string in_file;
    std::string editor;
  } cases[] = {
      {"z", notepad},
      // The default as a settings file holds it once written.
      {s.WindowsDir + "\\write.exe ", notepad},
      // A user's own editor stays, whether or not it is there.
      {dir / "tools\\write.exe ", dir / "tools\\write.exe "},
      {"C:\\nowhere\\editor.exe ", "C:\\nowhere\\editor.exe "},
      {s.WindowsDir + "\\write.exe /p ", s.WindowsDir + "\\write.exe /p "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in_file);
    dir.Write("qdv.ini", "[DefaultDir]=z\r\n[DirName]=3\r\n[Editor]=" +
                             c.in_file + "\r\n\r\n");
    ASSERT_TRUE(ReadSettings(s, &error)) << error;
    EXPECT_EQ(s.EditorCommand, c.editor);
  }
  // Where the Windows folder has write.exe, that is the default.
  dir.Write("windows\\write.exe", "MZ");
  dir.Write("qdv.ini", "[DefaultDir]=z\r\n[DirName]=3\r\n[Editor]=z\r\n");
  ASSERT_TRUE(ReadSettings(s, &error)) << error;
  EXPECT_EQ(s.EditorCommand, s.WindowsDir + "\\write.exe ");
}
#endif

TEST(LocationsTest, SettingsFileRoundTripsInTheSystemCodePage) {
  testing::TempFolder dir;
  Settings s;
  s.WindowsDir = dir.Path();
  s.SettingsPath = dir / "qdv.ini";
  const std::string japanese = dir / "日本語テスト";
  s.DefaultDir = japanese;
  s.DirNameLength = 5;
  s.EditorCommand = "notepad ";
  platform::FileError error;
  ASSERT_TRUE(WriteSettings(s, &error)) << error;

  // Logs and settings are text of the system's code page: Shift_JIS on
  // Windows as the tool is used there, UTF-8 elsewhere.
  const std::string bytes =
      testing::ReadFileBytes(testing::FsPath(dir / "qdv.ini"));
  const std::string in_file = testing::InSettingsFile(japanese);
  EXPECT_TRUE(bytes.starts_with("[DefaultDir]=" + in_file +
                                "\r\n[DirName]=5\r\n[Editor]=notepad \r\n"))
      << bytes;

  s.DefaultDir.clear();
  s.EditorCommand.clear();
  ASSERT_TRUE(ReadSettings(s, &error)) << error;
  EXPECT_EQ(s.DefaultDir, japanese);
  EXPECT_EQ(s.DirNameLength, 5);
  EXPECT_EQ(s.EditorCommand, "notepad ");
}

TEST(FilesTest, PathsWithJapaneseNamesAndDoubledSeparators) {
  testing::TempFolder dir;
  const std::string folder = dir / "日本語";
  platform::FileError error;
  ASSERT_EQ(platform::MakeFolder(folder, &error),
            platform::MakeFolderResult::kMade)
      << error;
  EXPECT_EQ(platform::MakeFolder(folder, &error),
            platform::MakeFolderResult::kPathAccessError);
  // A doubled separator, as a drive root's path gets, names the same file.
  const std::string file = folder + kSep + kSep + "00001.eml";
  ASSERT_TRUE(platform::WriteWholeFile(file, "a\r\nb\r\n", &error)) << error;
  std::string back;
  ASSERT_TRUE(
      platform::ReadWholeFile(folder + kSep + "00001.eml", &back, &error))
      << error;
  EXPECT_EQ(back, "a\r\nb\r\n");
  EXPECT_EQ(testing::FilesUnder(dir.Path()).count("日本語/00001.eml"), 1u);
  // A folder where a file is wanted is refused in words that hold for any
  // file read, not only a log.
  EXPECT_FALSE(platform::ReadWholeFile(folder, &back, &error));
  EXPECT_EQ(error.Problem, platform::FileProblem::kIsFolder);
  EXPECT_FALSE(platform::WriteWholeFile(folder, "x", &error));
  EXPECT_EQ(error.Problem, platform::FileProblem::kIsFolder);
  // A new version of a file is written beside it and takes its name only
  // when complete: a folder of that name keeps it.
  platform::OutputFile output;
  ASSERT_TRUE(output.Open(folder, &error)) << error;
  ASSERT_TRUE(output.Write("x", &error)) << error;
  EXPECT_FALSE(output.Commit(&error));
  EXPECT_TRUE(platform::IsFolder(folder));
  EXPECT_EQ(platform::MakeFolder(dir / "missing" + kSep + "x", &error),
            platform::MakeFolderResult::kOtherError);
}

// A file that is there already ends up holding the new bytes and nothing
// else, whether they are fewer, as many or more than it held.
TEST(FilesTest, AFileThereAlreadyHoldsExactlyTheNewBytes) {
  testing::TempFolder dir;
  const std::string file = dir / "00001.eml";
  platform::FileError error;
  std::string back;
  for (const char* bytes : {"a longer first text\r\n", "short\r\n", "SHORT\r\n",
                            "", "the longest text of them all"}) {
    ASSERT_TRUE(platform::WriteWholeFile(file, bytes, &error)) << error;
    ASSERT_TRUE(platform::ReadWholeFile(file, &back, &error)) << error;
    EXPECT_EQ(back, bytes);
  }
}

}  // namespace
}  // namespace plimber
