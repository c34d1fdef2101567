/*
 * Checks the path functions on plain text and then, through MakeFolders, on real folders in a
 * temporary one. The expected values for joining and file names follow the separators of the
 * system built for, whereas the root table runs both rules everywhere. The folder test builds on
 * its own earlier steps, so their order matters.
 */
#include "platform/path.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/file.h"
#include "testing/temp_folder.h"

namespace plimber {
namespace {

TEST(PathTest, JoinsWithoutLookingAtTheFolder) {
  const std::string sep(1, platform::kPathSeparator);
  EXPECT_EQ(platform::JoinPath("a", "b"), "a" + sep + "b");
  // A root's path already ends in a separator; it gets a second one.
  EXPECT_EQ(platform::JoinPath(sep, "b"), sep + sep + "b");
  // An empty folder still gets the separator, so the result is rooted and not the relative "b".
  EXPECT_EQ(platform::JoinPath("", "b"), sep + "b");
  // The old text is longer than the new path, so any of it left behind would show up in the
  // comparison.
  std::string reused = "something longer than the path";
  platform::JoinPath("a", "b", &reused);
  EXPECT_EQ(reused, "a" + sep + "b");
}

TEST(PathTest, FileNameAfterTheLastSeparator) {
  EXPECT_EQ(platform::FileNameOf("/logs/forum.log"), "forum.log");
  EXPECT_EQ(platform::FileNameOf("forum.log"), "forum.log");
  EXPECT_EQ(platform::FileNameOf("/logs/"), "");
#ifdef _WIN32
  EXPECT_EQ(platform::FileNameOf("C:\\logs/sub\\forum.log"), "forum.log");
  EXPECT_EQ(platform::FileNameOf("C:\\logs\\sub/forum.log"), "forum.log");
#else
  // A backslash is an ordinary character in a POSIX name, so nothing is cut off here.
  EXPECT_EQ(platform::FileNameOf("logs\\forum.log"), "logs\\forum.log");
#endif
}

TEST(PathTest, RootsOfBothSystems) {
  // The lengths include the separator that closes the root, if there is one: "\\server\share\" is
  // 15 characters, and 14 without its last.
  const struct {
    const char* path;
    size_t posix, windows;
  } cases[] = {
      {"", 0, 0},
      {"logs/x", 0, 0},
      {"/home/x", 1, 1},
      {"//home/x", 2, 8},  // Windows: the share "x" of the server "home"
      {"C:\\logs\\x", 0, 3},
      {"C:/logs", 0, 3},
      {"C:logs", 0, 2},
      {"\\\\server\\share\\logs\\x", 0, 15},
      {"\\\\server\\share", 0, 14},
      {"\\\\server", 0, 8},
      {"\\\\?\\C:\\logs", 0, 7},
      {"\\\\?\\UNC\\server\\share\\logs", 0, 21},
      {"\\\\.\\C:\\logs", 0, 7},
      {"\\logs", 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::PosixRootLength(c.path), c.posix) << c.path;
    EXPECT_EQ(platform::WindowsRootLength(c.path), c.windows) << c.path;
  }
}

TEST(PathTest, MakeFoldersMakesWhatIsMissing) {
  testing::TempFolder dir;
  platform::FileError error;
  std::string failed;
  const std::string deep =
      platform::JoinPath(platform::JoinPath(dir / "a", "b"), "c");
  ASSERT_TRUE(platform::MakeFolders(deep, &error, &failed)) << error;
  EXPECT_TRUE(platform::IsFolder(deep));
  // Again: everything is there already.
  ASSERT_TRUE(platform::MakeFolders(deep, &error, &failed)) << error;
  // A doubled separator names no folder of its own.
  const std::string doubled =
      dir / "d" + platform::kPathSeparator + platform::kPathSeparator + "e";
  ASSERT_TRUE(platform::MakeFolders(doubled, &error, &failed)) << error;
  EXPECT_TRUE(platform::IsFolder(dir / "d"));
  // A file in the way is named.
  dir.Write("file", "x");
  EXPECT_FALSE(platform::MakeFolders(platform::JoinPath(dir / "file", "f"),
                                     &error, &failed));
  // Position 0 means that the reported path begins with the file's own path; what may follow it is
  // left open.
  EXPECT_EQ(failed.find(dir / "file"), 0u) << failed;
}

}  // namespace
}  // namespace plimber
