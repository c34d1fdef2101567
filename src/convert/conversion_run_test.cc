/*
 * Tests RunConversion from end to end on real files in temporary folders. A scripted user both
 * answers the questions and hears of the progress, which puts the two into one ordered list of
 * events. Most tests list their logs, queue the answers they expect to be needed and call Run,
 * then compare the events, the result and the files on disk. Tables whose rows need a clean start
 * make a folder per row.
 */
#include "convert/conversion_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "convert/file_log_source.h"
#include "platform/path.h"
#include "testing/scripted_user.h"
#include "testing/temp_folder.h"

namespace plimber {
namespace {

using Events = std::vector<std::string>;

// The number after "No." names the message file: 001 gives 00001.eml. The date line under it
// completes the header.
constexpr char kLog[] =
    "banner\r\nNo. 001 AAA00001  a  s\r\n99/01/01 10:00\r\nbody\r\n";
// Without a header line the run asks its not-a-log question.
constexpr char kNotALog[] = "just some notes\r\nnothing more\r\n";
// Number 002 gives this message a file of its own, 00002.eml, when its log shares a folder with
// kLog.
constexpr char kSecond[] =
    "No. 002 BBB00002  b  t\r\n99/01/02 10:00\r\nsecond\r\n";

// One folder, log list and set of options serve a whole test, so they stay in force from one Run
// to the next; Run renews the events, the questions and the result.
class RunTest : public ::testing::Test {
 protected:
  RunTest() { options.ServiceMailDomain = "forum.example"; }

  // Adds a file to the folder and to the run's list.
  void AddLog(const std::string& name, const std::string& bytes) {
    dir.Write(name, bytes);
    AddListed(name);
  }
  // Adds a name to the list only.
  void AddListed(const std::string& name) {
    logs.push_back(FileLog(dir.Path(), name));
  }
  void AnswerWith(std::initializer_list<Answer> answers) {
    user.Answers.assign(answers);
  }
  // Events and questions of an earlier Run are dropped first, so indexes into them count from the
  // latest run. A test must queue exactly as many answers as there are questions: one left over
  // fails here, which shows that an expected question was never asked.
  void Run() {
    user.Events.clear();
    user.Questions.clear();
    result = RunConversion(logs, options, user, user);
    EXPECT_TRUE(user.Answers.empty()) << "answers left over";
  }
  bool Exists(const std::string& name) {
    return std::filesystem::exists(testing::FsPath(dir / name));
  }

  testing::TempFolder dir;
  LogList logs;
  RunOptions options;
  testing::ScriptedUser user;
  RunResult result;
};

// The events of a log that is asked about at its start and converted without a further question.
// In Full Auto this fits the first log alone, as later ones have no start question.
Events Converted(const std::string& name) {
  return {"ask start " + name, "start " + name, "done " + name + " converted"};
}

// Joins the lists in the order given, so that a run can be spelled out log by log.
Events Concat(std::initializer_list<Events> parts) {
  Events all;
  for (const auto& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(RunTest, AnEmptyListAsksNothing) {
  Run();
  EXPECT_TRUE(user.Events.empty());
  EXPECT_FALSE(result.Cancelled());
  EXPECT_TRUE(result.Reports.empty());
}

TEST_F(RunTest, SemiAutoAsksBeforeEveryLog) {
  AddLog("alpha.log", kLog);
  AddLog("beta.log", kLog);
  AnswerWith({Answer::kOk, Answer::kOk});
  Run();
  EXPECT_EQ(user.Events,
            Concat({Converted("alpha.log"), Converted("beta.log")}));
  // The folder's name is the first three characters of the log's name unless DirNameLength is set:
  // alpha.log goes to alp.
  EXPECT_TRUE(Exists("alp/00001.eml"));
  EXPECT_TRUE(Exists("bet/00001.eml"));
  EXPECT_FALSE(result.Cancelled());
  // The question names the log, the folder its files go to and the mode.
  ASSERT_EQ(user.Questions.size(), 2u);
  EXPECT_EQ(user.Questions[0].What, RunQuestion::Kind::kStart);
  EXPECT_EQ(user.Questions[0].LogName, "alpha.log");
  EXPECT_EQ(user.Questions[0].OutputFolder, dir / "alp");
  EXPECT_FALSE(user.Questions[0].FullAuto);
}

TEST_F(RunTest, FullAutoAsksOnlyBeforeTheFirstLog) {
  options.FullAuto = true;
  AddLog("alpha.log", kLog);
  AddLog("beta.log", kLog);
  AddLog("gamma.log", kLog);
  // One answer for three logs: the start question of alpha.log stands for the whole list.
  AnswerWith({Answer::kOk});
  Run();
  EXPECT_EQ(user.Events, (Events{"ask start alpha.log", "start alpha.log",
                                 "done alpha.log converted", "start beta.log",
                                 "done beta.log converted", "start gamma.log",
                                 "done gamma.log converted"}));
  ASSERT_EQ(user.Questions.size(), 1u);
  EXPECT_TRUE(user.Questions[0].FullAuto);
  EXPECT_TRUE(Exists("gam/00001.eml"));
}

// The log whose start question is cancelled gets neither a start event nor a folder, while a log
// converted before it keeps its files.
TEST_F(RunTest, CancelAtAStartQuestionStopsTheRunThere) {
  const struct {
    const char* what;
    std::vector<Answer> answers;
    Events events;
    bool alpha, beta;
  } cases[] = {
      {"first", {Answer::kCancel}, {"ask start alpha.log"}, false, false},
      {"second",
       {Answer::kOk, Answer::kCancel},
       Concat({Converted("alpha.log"), {"ask start beta.log"}}),
       true,
       false},
  };
  for (const auto& c : cases) {
    // Each row gets a fresh folder and list, since an alp left by another row would bring up a
    // folder-exists question and upset the checks below.
    testing::TempFolder folder;
    logs.clear();
    for (const char* name : {"alpha.log", "beta.log"}) {
      folder.Write(name, kLog);
      logs.push_back(FileLog(folder.Path(), name));
    }
    user.Answers.assign(c.answers.begin(), c.answers.end());
    Run();
    EXPECT_EQ(user.Events, c.events) << c.what;
    EXPECT_EQ(result.Stopped, RunResult::Stop::kAtStartQuestion) << c.what;
    EXPECT_EQ(std::filesystem::exists(testing::FsPath(folder / "alp")), c.alpha)
        << c.what;
    EXPECT_EQ(std::filesystem::exists(testing::FsPath(folder / "bet")), c.beta)
        << c.what;
  }
}

// The first OK answers the start question and the second skips notes.txt. Full Auto does not
// silence the not-a-log question, and the skipped log still counts as the first, so alpha.log is
// not asked about.
TEST_F(RunTest, NotALogSkippedWithOk) {
  options.FullAuto = true;
  AddLog("notes.txt", kNotALog);
  AddLog("alpha.log", kLog);
  AnswerWith({Answer::kOk, Answer::kOk});
  Run();
  EXPECT_EQ(user.Events,
            (Events{"ask start notes.txt", "start notes.txt",
                    "ask not-a-log notes.txt", "done notes.txt skipped",
                    "start alpha.log", "done alpha.log converted"}));
  // The folder notes.txt would have had is not made for a log that is skipped this way.
  EXPECT_FALSE(Exists("not"));
  EXPECT_TRUE(Exists("alp/00001.eml"));
  EXPECT_EQ(result.Reports[0].Outcome, LogOutcome::kSkipped);
  EXPECT_FALSE(result.Cancelled());
}

// The log in hand still gets its done event, marked as skipped and stopped, before the run ends;
// alpha.log is not even asked about.
TEST_F(RunTest, NotALogCancelledEndsTheRunAtOnce) {
  AddLog("notes.txt", kNotALog);
  AddLog("alpha.log", kLog);
  AnswerWith({Answer::kOk, Answer::kCancel});
  Run();
  EXPECT_EQ(user.Events, (Events{"ask start notes.txt", "start notes.txt",
                                 "ask not-a-log notes.txt",
                                 "done notes.txt skipped stopped"}));
  EXPECT_EQ(result.Stopped, RunResult::Stop::kAtNotALog);
  EXPECT_FALSE(Exists("alp"));
}

// Zero bytes hold no header, so the file takes the same path as any other text that is not a log:
// the question comes up and OK skips it. It is not a read failure.
TEST_F(RunTest, AnEmptyFileIsNotALog) {
  AddLog("empty.log", "");
  AnswerWith({Answer::kOk, Answer::kOk});
  Run();
  EXPECT_EQ(user.Events,
            (Events{"ask start empty.log", "start empty.log",
                    "ask not-a-log empty.log", "done empty.log skipped"}));
}

// The "No." line is enough for the file to pass as a log, but without a date line under it there
// is no message. The log counts as converted and its folder is made, with nothing in it.
TEST_F(RunTest, HeadersAllRejectedLeaveAnEmptyFolder) {
  AddLog("alpha.log", "No. 001 AAA00001  a  s\r\nno date here\r\n");
  AnswerWith({Answer::kOk});
  Run();
  EXPECT_EQ(user.Events, Converted("alpha.log"));
  EXPECT_TRUE(std::filesystem::is_empty(testing::FsPath(dir / "alp")));
}

// abc1.log and abc2.log are both cut to abc, so the first log makes the folder that the second one
// finds. The third answer of the semi-auto rows goes to that question.
TEST_F(RunTest, AFolderThatIsThereIsAskedAboutInSemiAutoMode) {
  const struct {
    const char* what;
    bool full_auto;
    std::vector<Answer> answers;
    bool second_written;
    LogOutcome second;
  } cases[] = {
      {"Yes writes into it",
       false,
       {Answer::kOk, Answer::kOk, Answer::kYes},
       true,
       LogOutcome::kConverted},
      {"No skips the log",
       false,
       {Answer::kOk, Answer::kOk, Answer::kNo},
       false,
       LogOutcome::kSkipped},
      {"Full Auto asks nothing",
       true,
       {Answer::kOk},
       true,
       LogOutcome::kConverted},
  };
  for (const auto& c : cases) {
    testing::TempFolder folder;
    folder.Write("abc1.log", kLog);
    folder.Write("abc2.log", kSecond);
    logs = {FileLog(folder.Path(), "abc1.log"),
            FileLog(folder.Path(), "abc2.log")};
    // Set in every row, because the options keep their value from the row before.
    options.FullAuto = c.full_auto;
    user.Answers.assign(c.answers.begin(), c.answers.end());
    Run();
    EXPECT_TRUE(
        std::filesystem::exists(testing::FsPath(folder / "abc/00001.eml")))
        << c.what;
    EXPECT_EQ(
        std::filesystem::exists(testing::FsPath(folder / "abc/00002.eml")),
        c.second_written)
        << c.what;
    ASSERT_EQ(result.Reports.size(), 2u) << c.what;
    EXPECT_EQ(result.Reports[1].Outcome, c.second) << c.what;
    // Full Auto asks a single question, so there is no third one to look at.
    if (!c.full_auto) {
      ASSERT_EQ(user.Questions.size(), 3u) << c.what;
      EXPECT_EQ(user.Questions[2].What, RunQuestion::Kind::kFolderExists);
      EXPECT_EQ(user.Questions[2].OutputFolder, folder / "abc");
      // Asked while the log is in hand.
      EXPECT_EQ(user.Events[4], "start abc2.log") << c.what;
      // Events 0 to 2 belong to abc1.log and 3 is the start question of abc2.log, which leaves 4
      // and 5 for its start and the folder question.
      EXPECT_EQ(user.Events[5], "ask folder-exists abc2.log") << c.what;
    }
  }
}

TEST_F(RunTest, ConvertingAgainReplacesTheFiles) {
  AddLog("alpha.log", kLog);
  AnswerWith({Answer::kOk});
  Run();
  // Other bytes are planted between the runs, so a file the second run left alone would show.
  dir.Write("alp/00001.eml", "old");
  // The first run made alp, so the second needs a Yes after its start question.
  AnswerWith({Answer::kOk, Answer::kYes});
  Run();
  EXPECT_EQ(user.Events.at(2), "ask folder-exists alpha.log");
  EXPECT_NE(testing::ReadFileBytes(dir / "alp/00001.eml"), "old");
}

TEST_F(RunTest, TheLogItselfInTheWayFailsTheLogWithoutAQuestion) {
  // The question is about going on into a folder that is there.
  options.DirNameLength = 9;
  AddLog("a.log", kLog);  // shorter than 9: the folder is the log's name
  AddLog("betalonger.log", kLog);
  // Both answers go to start questions; a folder-exists question for a.log would need a third.
  AnswerWith({Answer::kOk, Answer::kOk});
  Run();
  EXPECT_EQ(user.Events,
            Concat({{"ask start a.log", "start a.log", "done a.log failed"},
                    Converted("betalonger.log")}));
  ASSERT_EQ(result.Failures.size(), 1u);
  EXPECT_EQ(result.Failures[0].What, Step::kMakingOutputFolder);
  EXPECT_EQ(result.Failures[0].Why, Reason::kNotAFolderInTheWay);
  EXPECT_EQ(result.Failures[0].Path, dir / "a.log");
  EXPECT_FALSE(result.Failures[0].SystemText.empty());
  EXPECT_EQ(testing::ReadFileBytes(dir / "a.log"), kLog);  // untouched
  // Nine characters of betalonger.log.
  EXPECT_TRUE(Exists("betalonge/00001.eml"));
}

// Three logs go into abc with the same message number. The first takes 00001.eml, the second has
// other bytes and moves on to 00001-2.eml, and the third finds its very bytes in 00001.eml and
// writes nothing. With xyz.log in between the run leaves abc and comes back, so it has to go by
// the files it finds there.
TEST(RunSharedFolderTest, LogsSharingAFolderNeverReplaceEachOthersMessages) {
  const std::string other =
      "No. 001 BBB00002  b  t\r\n99/01/02 10:00\r\nother\r\n";
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> logs;
  } cases[] = {
      // abc3.log holds the very message of abc1.log again.
      {"one after another",
       {{"abc1.log", kLog}, {"abc2.log", other}, {"abc3.log", kLog}}},
      {"another folder in between",
       {{"abc1.log", kLog},
        {"xyz.log", other},
        {"abc2.log", other},
        {"abc3.log", kLog}}},
  };
  for (const auto& c : cases) {
    testing::TempFolder dir;
    LogList logs;
    for (const auto& [name, bytes] : c.logs) {
      dir.Write(name, bytes);
      logs.push_back(FileLog(dir.Path(), name));
    }
    RunOptions options;
    options.FullAuto = true;
    testing::ScriptedUser user;
    user.Answers = {Answer::kOk};
    const RunResult result = RunConversion(logs, options, user, user);
    const auto files = testing::FilesUnder(dir / "abc");
    // Two files for three messages: the repeat made no 00001-3.eml.
    ASSERT_EQ(files.size(), 2u) << c.what;
    EXPECT_TRUE(files.at("00001.eml").ends_with("\r\n\r\nbody\r\n\r\n\r\n"))
        << c.what;
    EXPECT_NE(files.at("00001-2.eml").find("other"), std::string::npos)
        << c.what;
    // The last report is that of abc3.log in both rows, though the second row has four logs.
    const LogReport& third = result.Reports.back();
    EXPECT_EQ(third.RepeatedNumbers, 1u) << c.what;
    EXPECT_EQ(third.MessagesWritten, 0u) << c.what;
    EXPECT_TRUE(result.Failures.empty()) << c.what;
  }
}

// The names taken are remembered for one run. The second run therefore finds 00001.eml free and
// writes it again, counted as written and not as a repeat, where a memory kept from the first run
// would report a repeated number.
TEST_F(RunTest, ANewRunReplacesTheFilesOfTheLastOne) {
  options.FullAuto = true;
  AddLog("abc1.log", kLog);
  AnswerWith({Answer::kOk});
  Run();
  AnswerWith({Answer::kOk});
  Run();
  EXPECT_EQ(testing::FilesUnder(dir / "abc").size(), 1u);
  EXPECT_EQ(result.Reports[0].MessagesWritten, 1u);
  EXPECT_EQ(result.Reports[0].RepeatedNumbers, 0u);
}

// Length 0 leaves no name for a subfolder, so the messages go beside the log. That folder is there
// already, hence the Yes after the start question.
TEST_F(RunTest, LengthZeroWritesIntoTheLogsOwnFolderAfterYes) {
  options.DirNameLength = 0;
  AddLog("alpha.log", kLog);
  AnswerWith({Answer::kOk, Answer::kYes});
  Run();
  EXPECT_EQ(result.Reports[0].OutputFolder,
            dir.Path() + platform::kPathSeparator);
  EXPECT_TRUE(Exists("00001.eml"));
}

// One character of .hidden is ".", which would mean the log's own folder. The run refuses the name
// after the start question and does not ask whether to go on into a folder that exists.
TEST_F(RunTest, AFolderNamedDotIsRefused) {
  options.DirNameLength = 1;
  AddLog(".hidden", kLog);
  AnswerWith({Answer::kOk});
  Run();
  ASSERT_EQ(result.Failures.size(), 1u);
  EXPECT_EQ(result.Failures[0].Why, Reason::kCannotNameAFolder);
  EXPECT_EQ(result.Failures[0].Detail, ".");
  EXPECT_FALSE(Exists("00001.eml"));
}

TEST_F(RunTest, TheFolderIsNamedAsTheSystemMakesIt) {
  // Windows drops the dots and blanks a folder's name ends with: the start
  // question, the report and the message files use the name it makes.
#ifdef _WIN32
  const std::string made = "雑談9808b";
#else
  const std::string made = "雑談9808b.";
#endif
  // Eight characters of the log's name, the two Japanese ones counted as one each, reach just past
  // the dot before "log", so the cut name ends with a dot.
  options.DirNameLength = 8;
  AddLog("雑談9808b.log", kLog);
  AnswerWith({Answer::kOk});
  Run();
  ASSERT_EQ(user.Questions.size(), 1u);
  EXPECT_EQ(user.Questions[0].OutputFolder, dir / made);
  EXPECT_EQ(result.Reports[0].OutputFolder, dir / made);
  EXPECT_TRUE(Exists(made + "/00001.eml"));
}

TEST_F(RunTest, AFolderNameOfDotsAndBlanksOnlyIsRefusedOnWindows) {
  // Cut to three characters the name is ". .", a dot, a blank and a dot. Windows would drop them
  // all and leave no name; elsewhere it is a folder name like another.
  AddLog(". ..log", kLog);
  AnswerWith({Answer::kOk});
  Run();
#ifdef _WIN32
  ASSERT_EQ(result.Failures.size(), 1u);
  EXPECT_EQ(result.Failures[0].Why, Reason::kCannotNameAFolder);
  EXPECT_EQ(result.Failures[0].Detail, ". .");
  EXPECT_FALSE(Exists("00001.eml"));
#else
  EXPECT_EQ(user.Events, Converted(". ..log"));
  EXPECT_TRUE(Exists(". ./00001.eml"));
#endif
}

// Two ways for a log to be unreadable, a name with no file and a name that is a folder, each with
// a reason of its own. Failures stand in list order.
TEST_F(RunTest, AnUnreadableLogFailsAndTheRunGoesOn) {
  options.FullAuto = true;
  AddListed("missing.log");
  std::filesystem::create_directory(testing::FsPath(dir / "folder.log"));
  AddListed("folder.log");
  AddLog("alpha.log", kLog);
  AnswerWith({Answer::kOk});
  Run();
  ASSERT_EQ(result.Failures.size(), 2u);
  EXPECT_EQ(result.Failures[0].Path, dir / "missing.log");
  EXPECT_EQ(result.Failures[0].What, Step::kReadingLog);
  EXPECT_EQ(result.Failures[0].Why, Reason::kSystem);
  EXPECT_FALSE(result.Failures[0].SystemText.empty());
  EXPECT_EQ(result.Failures[1].Path, dir / "folder.log");
  EXPECT_EQ(result.Failures[1].Why, Reason::kFolderIsNoLog);
  EXPECT_TRUE(Exists("alp/00001.eml"));
  // No output folder is made for a log that could not be read.
  EXPECT_FALSE(Exists("mis"));
}

TEST_F(RunTest, TheObserverHearsOfEachLogAsItStartsAndIsDone) {
  options.FullAuto = true;
  AddLog("notes.txt", kNotALog);
  AddListed("missing.log");
  AddLog("alpha.log", kLog);
  AddLog("abc.log", kNotALog);
  // The answers in order: start the run, skip notes.txt, stop at abc.log. The missing log takes
  // none.
  AnswerWith({Answer::kOk, Answer::kOk, Answer::kCancel});
  Run();
  // Each log is started after its start question, asks its own questions
  // while in hand, and is done with before the next one starts.
  EXPECT_EQ(
      user.Events,
      (Events{"ask start notes.txt", "start notes.txt",
              "ask not-a-log notes.txt", "done notes.txt skipped",
              "start missing.log", "done missing.log failed", "start alpha.log",
              "done alpha.log converted", "start abc.log",
              "ask not-a-log abc.log", "done abc.log skipped stopped"}));
  // Only missing.log is a failure; logs skipped as not being logs are not recorded as one.
  EXPECT_EQ(result.Failures.size(), 1u);
}

// The three characters kept take nine bytes in UTF-8; a cut after three bytes would leave only the
// first of them.
TEST_F(RunTest, FolderNamesCountCharactersNotBytes) {
  AddLog("日本語テスト.log", kLog);
  AnswerWith({Answer::kOk});
  Run();
  EXPECT_TRUE(Exists("日本語/00001.eml"));
}

TEST_F(RunTest, TheOutputsSayWhetherTheyAreWhole) {
  options.FullAuto = true;
  AddLog("alpha.log", kLog);
  // A plain file stands where the Maildir folder should go, so that output fails while the mbox
  // beside it is still finished whole.
  dir.Write("in-the-way", "");
  options.Outputs = {{OutputKind::kMbox, dir / "all.mbox"},
                     {OutputKind::kMaildir, dir / "in-the-way"}};
  AnswerWith({Answer::kOk});
  Run();
  ASSERT_EQ(result.Outputs.size(), 2u);
  EXPECT_EQ(result.Outputs[0].Kind, kMboxKind);
  EXPECT_TRUE(result.Outputs[0].Whole);
  EXPECT_EQ(result.Outputs[1].Kind, kMaildirKind);
  EXPECT_FALSE(result.Outputs[1].Whole);
  ASSERT_EQ(result.Failures.size(), 1u);
  EXPECT_EQ(result.Failures[0].What, Step::kWritingOutput);
  EXPECT_EQ(result.Failures[0].Output, kMaildirKind);
  EXPECT_TRUE(Exists("all.mbox"));
}

}  // namespace
}  // namespace plimber
