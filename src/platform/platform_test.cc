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
  // The system's own folder, with no backslash at its end, and the
  // settings' default editor inside it.
  EXPECT_FALSE(s.WindowsDir.ends_with("\\"));
  EXPECT_TRUE(platform::FileExists(s.WindowsDir + "\\system32"));
  EXPECT_EQ(platform::DefaultEditorCommand(s.WindowsDir),
            s.WindowsDir + "\\write.exe ");
#endif
}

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
