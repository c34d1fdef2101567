#include "convert/written_files.h"

#include <gtest/gtest.h>

#include <string>

namespace plimber {
namespace {

TEST(WrittenFilesTest, NamesAreKnownWithoutRegardToTheCaseOfLetters) {
  WrittenFiles files;
  files.SetFolder(1);
  EXPECT_FALSE(files.Contains("001a8.eml"));
  files.Add("001a8.eml", WrittenFiles::Fingerprint("x"));
  EXPECT_TRUE(files.Contains("001a8.eml"));
  EXPECT_TRUE(files.Contains("001A8.eml"));
  EXPECT_FALSE(files.Contains("001a8-2.eml"));
}

// Only the file whose bytes may be the message's is read back.
TEST(WrittenFilesTest, AFileMayHoldOnlyTheBytesWrittenIntoIt) {
  WrittenFiles files;
  files.SetFolder(1);
  const uint64_t one = WrittenFiles::Fingerprint("message one\r\n");
  const uint64_t two = WrittenFiles::Fingerprint("message two\r\n");
  ASSERT_NE(one, two);
  files.Add("00001.eml", one);
  EXPECT_TRUE(files.MayHold("00001.eml", one));
  EXPECT_FALSE(files.MayHold("00001.eml", two));
  // A name the run has not written may hold anything (a file left by an
  // earlier run, in a folder the run came back to).
  EXPECT_TRUE(files.MayHold("00002.eml", two));
  // Many names: the table grows and keeps what it knew.
  for (int i = 0; i < 5000; ++i)
    files.Add("n" + std::to_string(i) + ".eml",
              WrittenFiles::Fingerprint(std::to_string(i)));
  EXPECT_TRUE(files.MayHold("00001.eml", one));
  EXPECT_FALSE(files.MayHold("00001.eml", two));
  EXPECT_TRUE(files.MayHold("n4321.eml", WrittenFiles::Fingerprint("4321")));
  EXPECT_FALSE(files.MayHold("n4321.eml", WrittenFiles::Fingerprint("4322")));
  // Another folder has names of its own.
  files.SetFolder(2);
  EXPECT_FALSE(files.Contains("00001.eml"));
  EXPECT_TRUE(files.MayHold("00001.eml", two));
}

// A number that repeats with other bytes each time: the search for a name
// starts past the names the run wrote, and a message written before is
// found under the name it went to.
TEST(WrittenFilesTest, TheSearchStartsAtTheFirstNameTheMessageMayTake) {
  WrittenFiles files;
  files.SetFolder(1);
  auto print = [](int i) {
    return WrittenFiles::Fingerprint("message " + std::to_string(i));
  };
  auto name = [](int n) {
    return n == 1 ? std::string("00001.eml")
                  : "00001-" + std::to_string(n) + ".eml";
  };
  EXPECT_EQ(files.FirstCandidate("00001.eml", print(1)), 1);
  files.Add("00001.eml", 1, name(1), print(1));
  EXPECT_EQ(files.FirstCandidate("00001.eml", print(1)), 1);
  EXPECT_EQ(files.FirstCandidate("00001.eml", print(2)), 2);
  for (int n = 2; n <= 1000; ++n) files.Add("00001.eml", n, name(n), print(n));
  EXPECT_EQ(files.FirstCandidate("00001.eml", print(1001)), 1001);
  EXPECT_EQ(files.FirstCandidate("00001.eml", print(500)), 500);
  EXPECT_EQ(files.FirstCandidate("00001.EML", print(1)), 1);
  // A name the run did not write breaks the row: the search goes on from
  // there, where a file left by an earlier visit may hold the message.
  files.Add("00001.eml", 1002, name(1002), print(1002));
  EXPECT_EQ(files.FirstCandidate("00001.eml", print(1003)), 1001);
  EXPECT_EQ(files.FirstCandidate("00001.eml", print(1002)), 1002);
  // Other names, and other folders, have rows of their own.
  EXPECT_EQ(files.FirstCandidate("00002.eml", print(2)), 1);
  files.SetFolder(2);
  EXPECT_EQ(files.FirstCandidate("00001.eml", print(1001)), 1);
}

TEST(WrittenFilesTest, FingerprintsTellBytesApart) {
  // Same bytes, same print; a byte more, less or changed, another one.
  const std::string bytes = "From: a\r\n\r\nbody\r\n";
  EXPECT_EQ(WrittenFiles::Fingerprint(bytes), WrittenFiles::Fingerprint(bytes));
  for (const std::string& other :
       {bytes + "\n", bytes.substr(1), std::string("from: a\r\n\r\nbody\r\n"),
        std::string()})
    EXPECT_NE(WrittenFiles::Fingerprint(bytes),
              WrittenFiles::Fingerprint(other))
        << other;
}

}  // namespace
}  // namespace plimber
