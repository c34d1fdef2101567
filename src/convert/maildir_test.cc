#include "convert/maildir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "convert/outputs.h"
#include "platform/file.h"
#include "platform/locations.h"
#include "testing/log_fixture.h"
#include "testing/temp_folder.h"

namespace plimber {
namespace {

using testing::NumberedText;

// The messages of `dir`'s Maildir: every file outside tmp/.
size_t Messages(const std::string& maildir) {
  size_t n = 0;
  for (const auto& [name, bytes] : testing::FilesUnder(maildir))
    if (!name.starts_with("tmp/")) ++n;
  return n;
}

TEST(MaildirTest, DeliversEachMessageIntoNewUnderANameOfItsOwn) {
  testing::TempFolder dir;
  std::vector<Failure> failures;
  MaildirSink maildir(dir / "mail", "\n");
  testing::Feed(maildir, "/logs/gar",
                {{"00001", "Subject: a\r\n\r\nbody\r\n"},
                 {"00002", "Subject: a\r\n\r\nbody\r\n"},
                 {"00002-2", "Subject: a\r\n\r\nbody\r\n"}},
                &failures);
  EXPECT_TRUE(failures.empty());
  const std::map<std::string, std::string> files =
      testing::FilesUnder(dir / "mail");
  ASSERT_EQ(files.size(), 3u);
  for (const auto& [name, bytes] : files) {
    EXPECT_TRUE(name.starts_with("new/plimber.")) << name;
    EXPECT_EQ(name.find(':'), std::string::npos) << name;
    EXPECT_EQ(bytes, "Subject: a\n\nbody\n") << name;
  }
  for (const char* folder : {"tmp", "cur"})
    EXPECT_TRUE(std::filesystem::is_directory(
        testing::FsPath(dir / "mail/" + std::string(folder))));
}

TEST(MaildirTest, NamesComeFromTheFolderTheNumberAndTheBytes) {
  const std::string name = MaildirName("/logs/gar", "00101-2", "bytes");
  EXPECT_TRUE(name.starts_with("plimber.")) << name;
  EXPECT_NE(name.find(".00101-2."), std::string::npos) << name;
  EXPECT_EQ(name.find_first_of(":/\\,"), std::string::npos) << name;
  // The folder counts by its name, however its path is spelled.
  EXPECT_EQ(MaildirName("gar", "00101-2", "bytes"), name);
  for (const std::string& other :
       {MaildirName("/logs/tra", "00101-2", "bytes"),
        MaildirName("/logs/gar", "00101", "bytes"),
        MaildirName("/logs/gar", "00101-2", "bytes!")})
    EXPECT_NE(other, name);
  // Characters a Maildir name must not hold.
  EXPECT_EQ(MaildirName("gar",
                        "1\x82\xA0"
                        "8:",
                        "b")
                .find_first_of(":\x82\xA0"),
            std::string::npos);
}

// A run that comes again delivers what is not there yet, wherever a reader
// moved the rest and whatever it added to their names, and takes away what
// a run that was ended left in tmp/.
TEST(MaildirTest, ARunThatComesAgainDeliversEachMessageOnce) {
  testing::TempFolder dir;
  std::vector<Failure> failures;
  const auto numbered = [](std::initializer_list<const char*> numbers) {
    std::vector<NumberedText> messages;
    for (const char* number : numbers)
      messages.push_back({number, std::string("Subject: ") + number});
    return messages;
  };
  {
    MaildirSink first(dir / "mail", "\n");
    testing::Feed(first, "gar", numbered({"00001", "00002", "00003"}),
                  &failures);
  }
  // A reader saw two of them.
  std::vector<std::string> names;
  platform::FileError error;
  ASSERT_TRUE(platform::FolderEntries(dir / "mail/new", &names, &error));
  ASSERT_EQ(names.size(), 3u);
  std::sort(names.begin(), names.end());
  std::filesystem::rename(
      testing::FsPath(dir / "mail/new/" + names[0]),
      testing::FsPath(dir / "mail/cur/" + names[0] + ":2,S"));
  std::filesystem::rename(
      testing::FsPath(dir / "mail/new/" + names[1]),
      testing::FsPath(dir / "mail/cur/" + names[1] + ",S=11:2,RS"));
  // What an ended run of this program left in tmp/, and a file of another
  // program's naming there. No process has a number that large.
  std::string left = platform::TemporaryName(1);
  const std::string pid = "-" + std::to_string(platform::ProcessId()) + "-";
  left.replace(left.find(pid), pid.size(), "-99999999999-");
  ASSERT_TRUE(platform::IsLeftover(left)) << left;
  dir.Write("mail/tmp/" + left, "half a mess");
  dir.Write("mail/tmp/1700000000.M1P2Q3.host", "another program's");

  MaildirSink again(dir / "mail", "\n");
  testing::Feed(again, "gar", numbered({"00001", "00002", "00003", "00004"}),
                &failures);
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(Messages(dir / "mail"), 4u);
  const auto files = testing::FilesUnder(dir / "mail");
  EXPECT_EQ(files.count("tmp/" + left), 0u);
  EXPECT_EQ(files.count("tmp/1700000000.M1P2Q3.host"), 1u);
}

// The workers deliver the messages of their logs at once, each into new/
// whole under the name its bytes give, a big message as a small one.
TEST(MaildirTest, PartsOfSeveralLogsDeliverAtOnce) {
  testing::TempFolder dir;
  std::vector<Failure> failures;
  MaildirSink maildir(dir / "mail", "\n");
  maildir.Start(&failures);
  ASSERT_TRUE(failures.empty());
  const std::string big =
      "Subject: big\r\n\r\n" + std::string(3 << 20, 'x') + "\r\nend\r\n";
  constexpr size_t kLogs = 4, kMessages = 300;
  std::vector<std::string> folders;
  for (size_t i = 0; i < kLogs; ++i)
    folders.push_back("log" + std::to_string(i));
  std::vector<std::vector<Failure>> failed(kLogs);
  std::vector<std::thread> workers;
  for (size_t i = 0; i < kLogs; ++i) {
    workers.emplace_back([&, i] {
      const SinkLog log{i, "x.log", folders[i], &ShiftJis()};
      std::unique_ptr<LogSink> part = maildir.StartLog(log, &failed[i]);
      for (size_t n = 1; n <= kMessages; ++n) {
        MessageFields fields;
        fields.MessageNumber = std::to_string(n);
        testing::FixedMessage message(
            std::move(fields),
            n == 7 ? big
                   : "Subject: " + std::to_string(n) + "\r\n\r\nbody\r\n");
        part->Add(message);
      }
      LogReport report;
      part->Finish(report);
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (size_t i = 0; i < kLogs; ++i) maildir.LogDone(i, &failures);
  maildir.Finish(/*commit=*/true, &failures);
  for (const auto& f : failed) EXPECT_TRUE(f.empty());
  const auto files = testing::FilesUnder(dir / "mail");
  EXPECT_EQ(files.size(), kLogs * kMessages);
  std::string delivered_big = big;
  for (size_t at; (at = delivered_big.find("\r\n")) != std::string::npos;)
    delivered_big.replace(at, 2, "\n");
  for (size_t i = 0; i < kLogs; ++i) {
    for (const size_t n : {size_t{1}, size_t{7}, kMessages}) {
      const std::string bytes =
          n == 7 ? delivered_big
                 : "Subject: " + std::to_string(n) + "\n\nbody\n";
      const auto it = files.find(
          "new/" + MaildirName(folders[i], std::to_string(n), bytes));
      ASSERT_NE(it, files.end()) << folders[i] << " " << n;
      EXPECT_TRUE(it->second == bytes) << folders[i] << " " << n;
    }
  }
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

#ifndef _WIN32
  // new/ taken away after the start (Windows keeps an open folder where it
  // is): the delivery fails once, and tmp/ keeps nothing of it.
  failures.clear();
  MaildirSink maildir(dir / "mail", "\r\n");
  maildir.Start(&failures);
  std::filesystem::remove(testing::FsPath(dir / "mail/new"));
  const SinkLog log{0, "forum.log", "gar", &ShiftJis()};
  const std::unique_ptr<LogSink> part = maildir.StartLog(log, &failures);
  for (const char* text : {"Subject: a\r\n", "Subject: b\r\n"}) {
    testing::FixedMessage message(MessageFields(), text);
    part->Add(message);
  }
  maildir.LogDone(0, &failures);
  maildir.Finish(/*commit=*/true, &failures);
  EXPECT_EQ(failures.size(), 1u);
  EXPECT_TRUE(testing::FilesUnder(dir / "mail").empty());
#endif
}

}  // namespace
}  // namespace plimber
