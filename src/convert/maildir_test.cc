#include "convert/maildir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "convert/outputs.h"
#include "testing/log_fixture.h"
#include "testing/temp_folder.h"

namespace plimber {
namespace {

TEST(MaildirTest, DeliversEachMessageIntoNewUnderANameOfItsOwn) {
  testing::TempFolder dir;
  std::vector<Failure> failures;
  MaildirSink maildir(dir / "mail", "\n");
  testing::Feed(maildir,
                {"Subject: a\r\n\r\nbody\r\n", "Subject: a\r\n\r\nbody\r\n",
                 "Subject: a\r\n\r\nbody\r\n"},
                &failures);
  EXPECT_TRUE(failures.empty());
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
    MaildirSink maildir(dir / "file", "\r\n");
    testing::Feed(maildir, {"Subject: a\r\n"}, &failures);
  }
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].Path, dir / "file");
  EXPECT_EQ(failures[0].What, Step::kWritingOutput);
  EXPECT_EQ(failures[0].Output, kMaildirKind);
  EXPECT_EQ(testing::ReadFileBytes(dir / "file"), "x");

  // new/ taken away after the start: the delivery fails once, and tmp/
  // keeps nothing of it.
  failures.clear();
  MaildirSink maildir(dir / "mail", "\r\n");
  maildir.Start(&failures);
  std::filesystem::remove(testing::FsPath(dir / "mail/new"));
  const SinkLog log{0, "forum.log", "", &ShiftJis()};
  const std::unique_ptr<LogSink> part = maildir.StartLog(log, &failures);
  for (const char* text : {"Subject: a\r\n", "Subject: b\r\n"}) {
    testing::FixedMessage message(MessageFields(), text);
    part->Add(message);
  }
  maildir.LogDone(0, &failures);
  maildir.Finish(/*commit=*/true, &failures);
  EXPECT_EQ(failures.size(), 1u);
  EXPECT_TRUE(testing::FilesUnder(dir / "mail").empty());
}

}  // namespace
}  // namespace plimber
