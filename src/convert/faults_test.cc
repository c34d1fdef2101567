// Faults that come from outside during a run: a log that changes between
// listing and reading, a device in the list, a drive root as the shown
// folder. Each fails that log with its path and reason and lets the run go
// on; nothing already written is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "convert/conversion_run.h"
#include "platform/file.h"
#include "platform/path.h"
#include "testing/program_fixture.h"
#include "testing/temp_folder.h"

namespace plimber {
namespace {

constexpr char kLog[] = "No. 001 AAA00001  a  s\r\n99/01/01 10:00\r\nbody\r\n";

// A host that does something to the files when the start question for a
// given log is asked: after the list was read, before the log is.
class MeddlingHost : public testing::ScriptedHost {
 public:
  std::string When;
  std::function<void()> Meddle;

  Answer AskUser(const Question& question) override {
    if (Meddle && question.Text.starts_with(When + " ")) Meddle();
    return ScriptedHost::AskUser(question);
  }
};

struct RunFixture {
  testing::TempFolder dir;
  MeddlingHost host;
  Program p{&host};

  RunFixture() {
    host.Folder = dir.Path();
    p.Options.ServiceMailDomain = "forum.example";
  }
  void Add(const std::string& name) {
    dir.Write(name, kLog);
    host.Files.push_back({name, true});
  }
};

TEST(FaultTest, ALogThatChangesBetweenListingAndReadingFailsAlone) {
  const struct {
    const char* what;
    std::function<void(const std::string&)> change;
    const char* reason;  // empty: the system's own words
  } cases[] = {
      {"removed",
       [](const std::string& path) {
         std::filesystem::remove(testing::FsPath(path));
       },
       ""},
      {"replaced by a folder",
       [](const std::string& path) {
         std::filesystem::remove(testing::FsPath(path));
         std::filesystem::create_directory(testing::FsPath(path));
       },
       "is a folder, not a log file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunFixture f;
    f.Add("alpha.log");
    f.Add("beta.log");
    f.Add("gamma.log");
    f.host.Answers = {Answer::kOk, Answer::kOk, Answer::kOk};
    const std::string beta = f.dir / "beta.log";
    f.host.When = "beta.log";
    f.host.Meddle = [&] { c.change(beta); };
    RunConversion(f.p);

    ASSERT_EQ(f.host.Failures.size(), 1u);
    EXPECT_EQ(f.host.Failures[0].rfind(beta + ": ", 0), 0u)
        << f.host.Failures[0];
    if (*c.reason != '\0') {
      EXPECT_EQ(f.host.Failures[0], beta + ": " + c.reason);
    }
    EXPECT_GT(f.host.Failures[0].size(), beta.size() + 2);
    EXPECT_FALSE(platform::FileExists(f.dir / "bet"));
    // The logs before and after it are converted.
    EXPECT_EQ(testing::FilesUnder(f.dir / "alp").size(), 1u);
    EXPECT_EQ(testing::FilesUnder(f.dir / "gam").size(), 1u);
    EXPECT_EQ(f.p.Run.Reports[1].Outcome, LogOutcome::kFailed);
  }
}

TEST(FaultTest, ADeviceIsRefusedWithoutReadingIt) {
  // Reading a device would never end (or never begin).
#ifdef _WIN32
  const std::string folder = "\\\\.";
  const std::string name = "NUL";
#else
  const std::string folder = "/dev";
  const std::string name = "zero";
#endif
  testing::ScriptedHost host;
  Program p(&host);
  host.Folder = folder;
  host.Files = {{name, true}};
  host.Answers = {Answer::kOk};
  RunConversion(p);
  ASSERT_EQ(host.Failures.size(), 1u);
  EXPECT_EQ(host.Failures[0],
            folder + platform::kPathSeparator + name +
                ": is not a regular file (a device, pipe or socket)");
}

#ifdef _WIN32
TEST(FaultTest, ADriveRootAsTheShownFolderDoublesTheBackslash) {
  // "C:\" already ends in a backslash; the log's path gets a second one,
  // and the system reads the two as one.
  const std::string root = testing::TempFolder().Path().substr(0, 3);
  ASSERT_EQ(root.substr(1), ":\\");
  const std::string stem =
      "plimber-root-" + std::to_string(std::random_device()());
  const std::string name = stem + ".log";
  std::string error;
  if (!platform::WriteWholeFile(root + name, kLog, &error))
    GTEST_SKIP() << "the drive root cannot be written here: " << error;

  testing::ScriptedHost host;
  Program p(&host);
  host.Folder = root;
  host.Files = {{name, true}};
  host.LengthText = std::to_string(stem.size());
  host.Answers = {Answer::kOk};
  RunConversion(p);
  const std::string folder = root + "\\" + stem;
  EXPECT_EQ(p.Run.LogPath, root + "\\" + name);
  ASSERT_EQ(host.Questions.size(), 1u);
  EXPECT_TRUE(host.Questions[0].Text.ends_with("\r\n" + folder + "\\\r\n"));
  EXPECT_TRUE(host.Failures.empty());
  EXPECT_EQ(testing::FilesUnder(folder).size(), 1u);
  std::error_code ignored;
  std::filesystem::remove_all(testing::FsPath(folder), ignored);
  std::filesystem::remove(testing::FsPath(root + name), ignored);
}
#endif

}  // namespace
}  // namespace plimber
