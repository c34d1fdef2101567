/*
 * Runs a table of names through the trimming function, then checks that the per-system wrapper
 * applies it only in a Windows build.
 */
#include "platform/folder_name.h"

#include <gtest/gtest.h>

namespace plimber::platform {
namespace {

TEST(FolderNameTest, TrailingDotsAndBlanksAreTrimmed) {
  const struct {
    std::string_view name, trimmed;
  } cases[] = {
      {"abc", "abc"},
      {"雑談9808b.", "雑談9808b"},
      {"abc. . ", "abc"},
      {"a.b", "a.b"},
      {" abc", " abc"},
      {"abc\t", "abc\t"},
      {"ログ　", "ログ　"},  // an ideographic space is kept
      {".", ""},
      {"..", ""},
      {" ", ""},
      {"", ""},
  };
  // The input name is printed with a failed expectation, so the output tells which row of the
  // table broke.
  for (const auto& c : cases)
    EXPECT_EQ(WithoutTrailingDotsAndBlanks(c.name), c.trimmed) << c.name;
}

TEST(FolderNameTest, OnlyWindowsTrimsTheFolderItMakes) {
#ifdef _WIN32
  EXPECT_EQ(FolderNameAsMade("雑談9808b."), "雑談9808b");
#else
  EXPECT_EQ(FolderNameAsMade("雑談9808b."), "雑談9808b.");
#endif
}

}  // namespace
}  // namespace plimber::platform
