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
#include "convert/file_log_source.h"
#include "platform/file.h"
#include "platform/path.h"
#include "testing/scripted_user.h"
#include "testing/temp_folder.h"

namespace plimber {
namespace {

constexpr char kLog[] = "No. 001 AAA00001  a  s\r\n99/01/01 10:00\r\nbody\r\n";

// A user who does something to the files when the start question for a
// given log is asked: after the list was made, before the log is read.
class MeddlingUser : public testing::ScriptedUser {
 public:
  std::string When;
  std::function<void()> Meddle;

  Answer Ask(const RunQuestion& question) override {
    if (Meddle && question.What == RunQuestion::Kind::kStart &&
        question.LogName == When)
      Meddle();
    return ScriptedUser::Ask(question);
  }
};

struct RunFixture {
  testing::TempFolder dir;
  MeddlingUser user;
  LogList logs;
  RunOptions options;

  void Add(const std::string& name) {
    dir.Write(name, kLog);
    logs.push_back(FileLog(dir.Path(), name));
  }
  RunResult Run() { return RunConversion(logs, options, user, user); }
};

TEST(FaultTest, ALogThatChangesBetweenListingAndReadingFailsAlone) {
  const struct {
    const char* what;
    std::function<void(const std::string&)> change;
    Reason why;
  } cases[] = {
      {"removed",
       [](const std::string& path) {
         std::filesystem::remove(testing::FsPath(path));
       },
       Reason::kSystem},
      {"replaced by a folder",
       [](const std::string& path) {
         std::filesystem::remove(testing::FsPath(path));
         std::filesystem::create_directory(testing::FsPath(path));
       },
       Reason::kFolderIsNoLog},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunFixture f;
    f.Add("alpha.log");
    f.Add("beta.log");
    f.Add("gamma.log");
    f.user.Answers = {Answer::kOk, Answer::kOk, Answer::kOk};
    const std::string beta = f.dir / "beta.log";
    f.user.When = "beta.log";
    f.user.Meddle = [&] { c.change(beta); };
    const RunResult result = f.Run();

    ASSERT_EQ(result.Failures.size(), 1u);
    const Failure& failure = result.Failures[0];
    EXPECT_EQ(failure.Path, beta);
    EXPECT_EQ(failure.What, Step::kReadingLog);
    EXPECT_EQ(failure.Why, c.why);
    if (c.why == Reason::kSystem) {
      EXPECT_FALSE(failure.SystemText.empty());
    }
    EXPECT_FALSE(platform::FileExists(f.dir / "bet"));
    // The logs before and after it are converted.
    EXPECT_EQ(testing::FilesUnder(f.dir / "alp").size(), 1u);
    EXPECT_EQ(testing::FilesUnder(f.dir / "gam").size(), 1u);
    EXPECT_EQ(result.Reports[1].Outcome, LogOutcome::kFailed);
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
  testing::ScriptedUser user;
  user.Answers = {Answer::kOk};
  const RunResult result =
      RunConversion({FileLog(folder, name)}, RunOptions(), user, user);
  ASSERT_EQ(result.Failures.size(), 1u);
  EXPECT_EQ(result.Failures[0].Path, folder + platform::kPathSeparator + name);
  EXPECT_EQ(result.Failures[0].Why, Reason::kIsDeviceOrPipe);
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
  platform::FileError error;
  if (!platform::WriteWholeFile(root + name, kLog, &error))
    GTEST_SKIP() << "the drive root cannot be written here: " << error.Text;

  testing::ScriptedUser user;
  user.Answers = {Answer::kOk};
  RunOptions options;
  options.DirNameLength = static_cast<int16_t>(stem.size());
  const RunResult result =
      RunConversion({FileLog(root, name)}, options, user, user);
  const std::string folder = root + "\\" + stem;
  ASSERT_EQ(result.Reports.size(), 1u);
  EXPECT_EQ(result.Reports[0].LogPath, root + "\\" + name);
  ASSERT_EQ(user.Questions.size(), 1u);
  EXPECT_EQ(user.Questions[0].OutputFolder, folder);
  EXPECT_TRUE(result.Failures.empty());
  EXPECT_EQ(testing::FilesUnder(folder).size(), 1u);
  std::error_code ignored;
  std::filesystem::remove_all(testing::FsPath(folder), ignored);
  std::filesystem::remove(testing::FsPath(root + name), ignored);
}
#endif

}  // namespace
}  // namespace plimber
