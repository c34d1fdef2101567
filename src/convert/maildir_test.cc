#include "convert/maildir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testing/temp_folder.h"

namespace plimber {
namespace {

TEST(MaildirTest, DeliversEachMessageIntoNewUnderANameOfItsOwn) {
  testing::TempFolder dir;
  std::vector<Failure> failures;
  MaildirWriter maildir("\n", &failures);
  maildir.Start(dir / "mail");
  ASSERT_TRUE(maildir.IsOpen());
  for (int i = 0; i < 3; ++i)
    maildir.Add(MessageFields(), "Subject: a\r\n\r\nbody\r\n");
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(maildir.Delivered(), 3u);
  const std::map<std::string, std::string> files =
      testing::FilesUnder(dir / "mail");
  ASSERT_EQ(files.size(), 3u);
  for (const auto& [name, bytes] : files) {
    EXPECT_TRUE(name.starts_with("new/")) << name;
    EXPECT_EQ(name.find(':'), std::string::npos) << name;
    EXPECT_EQ(bytes, "Subject: a\n\nbody\n") << name;
  }
  for (const char* folder : {"tmp", "cur"})
    EXPECT_TRUE(std::filesystem::is_directory(
        testing::FsPath(dir / "mail/" + std::string(folder))));
}

TEST(MaildirTest, AFailureEndsItsPartInTheRunAndLeavesNothingHalfWritten) {
  testing::TempFolder dir;
  dir.Write("file", "x");
  std::vector<Failure> failures;
  {
    // A file where the Maildir would be.
    MaildirWriter maildir("\r\n", &failures);
    maildir.Start(dir / "file");
    maildir.Add(MessageFields(), "Subject: a\r\n");
    EXPECT_FALSE(maildir.IsOpen());
    EXPECT_EQ(maildir.Delivered(), 0u);
  }
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].Path, dir / "file");
  EXPECT_EQ(failures[0].What, Activity::kWritingMaildir);
  EXPECT_FALSE(failures[0].Reason.empty());

  // new/ taken away after the start: the delivery fails once, and tmp/
  // keeps nothing of it.
  failures.clear();
  MaildirWriter maildir("\r\n", &failures);
  maildir.Start(dir / "mail");
  std::filesystem::remove(testing::FsPath(dir / "mail/new"));
  maildir.Add(MessageFields(), "Subject: a\r\n");
  maildir.Add(MessageFields(), "Subject: b\r\n");
  EXPECT_EQ(failures.size(), 1u);
  EXPECT_TRUE(testing::FilesUnder(dir / "mail").empty());
}

}  // namespace
}  // namespace plimber
