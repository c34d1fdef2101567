#include "convert/conversion_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/path.h"
#include "testing/program_fixture.h"
#include "testing/temp_folder.h"

namespace plimber {
namespace {

using Events = std::vector<std::string>;

constexpr char kLog[] =
    "banner\r\nNo. 001 AAA00001  a  s\r\n99/01/01 10:00\r\nbody\r\n";
constexpr char kNotALog[] = "just some notes\r\nnothing more\r\n";

class RunTest : public ::testing::Test {
 protected:
  RunTest() { f.Host.Folder = dir.Path(); }

  // Adds a file to the folder and the list.
  void AddFile(const std::string& name, const std::string& bytes,
               bool selected = true) {
    dir.Write(name, bytes);
    f.Host.Files.push_back({name, selected});
  }
  void AnswerWith(std::initializer_list<Answer> answers) {
    f.Host.Answers.assign(answers);
  }
  void Run() {
    RunConversion(f.P);
    EXPECT_TRUE(f.Host.Answers.empty()) << "answers left over";
  }
  bool Exists(const std::string& name) {
    return std::filesystem::exists(testing::FsPath(dir / name));
  }

  testing::TempFolder dir;
  testing::ProgramFixture f;
};

const Events kEnd = {"status1 end", "bold", "beep", "beep"};

Events Concat(std::initializer_list<Events> parts) {
  Events all;
  for (const auto& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

Events Log(const std::string& name) {
  return {"ask  start?", "status1 working!", "status2 " + name, "beep"};
}

TEST_F(RunTest, EmptyListStillTakesTheFolderNameLength) {
  f.Host.LengthText = "5";
  Run();
  EXPECT_EQ(f.Host.Events, kEnd);
  EXPECT_EQ(f.P.Config.DirNameLength, 5);
}

TEST_F(RunTest, NothingSelected) {
  AddFile("alpha.log", kLog, false);
  Run();
  EXPECT_EQ(f.Host.Events, kEnd);
  EXPECT_FALSE(Exists("alp"));
}

TEST_F(RunTest, SemiAutoAsksBeforeEveryLog) {
  AddFile("alpha.log", kLog);
  AddFile("skipme.log", kLog, false);
  AddFile("beta.log", kLog);
  AnswerWith({Answer::kOk, Answer::kOk});
  Run();
  EXPECT_EQ(f.Host.Events, Concat({Log("alpha.log"), Log("beta.log"), kEnd}));
  EXPECT_TRUE(Exists("alp/00001.eml"));
  EXPECT_TRUE(Exists("bet/00001.eml"));
  EXPECT_FALSE(Exists("ski"));
  EXPECT_EQ(f.P.Run.FileIndex, 3);
}

TEST_F(RunTest, FullAutoAsksOnlyBeforeTheFirstLog) {
  f.P.Run.FullAuto = true;
  AddFile("alpha.log", kLog);
  AddFile("beta.log", kLog);
  AddFile("gamma.log", kLog);
  AnswerWith({Answer::kOk});
  Run();
  EXPECT_EQ(f.Host.Events,
            Concat({Log("alpha.log"),
                    {"status1 working!", "status2 beta.log", "beep"},
                    {"status1 working!", "status2 gamma.log", "beep"},
                    kEnd}));
  ASSERT_EQ(f.Host.Questions.size(), 1u);
  EXPECT_EQ(f.Host.Questions[0].Text,
            "alpha.log を始めとするログファイルを、\r\n"
            "以下の条件で処理します。よろしいですか？\r\n"
            "\r\n"
            "★　「実行時の注意無し」 FullAuto モード\r\n"
            "★　作成ディレクトリ　．．．　\r\n" +
                (dir / "alp") + platform::kPathSeparator + "\r\n");
  EXPECT_TRUE(Exists("gam/00001.eml"));
}

TEST_F(RunTest, StartQuestionInSemiAutoMode) {
  AddFile("alpha.log", kLog);
  AnswerWith({Answer::kOk});
  Run();
  ASSERT_EQ(f.Host.Questions.size(), 1u);
  EXPECT_EQ(f.Host.Questions[0].Buttons, ButtonSet::kOkCancel);
  EXPECT_EQ(f.Host.Questions[0].Icon, BoxIcon::kNone);
  EXPECT_EQ(f.Host.Questions[0].Title, " start?");
  EXPECT_EQ(f.Host.Questions[0].Text,
            "alpha.log を始めとするログファイルを、\r\n"
            "以下の条件で処理します。よろしいですか？\r\n"
            "\r\n"
            "★　「実行時の注意あり」SemiAuto モード\r\n"
            "★　作成ディレクトリ　．．．　\r\n" +
                (dir / "alp") + platform::kPathSeparator + "\r\n");
}

TEST_F(RunTest, CancelAtTheFirstStartQuestionReadsNothing) {
  AddFile("alpha.log", kLog);
  AnswerWith({Answer::kCancel});
  Run();
  EXPECT_EQ(f.Host.Events, Concat({{"ask  start?"}, kEnd}));
  EXPECT_FALSE(Exists("alp"));
  EXPECT_EQ(f.P.Run.FileIndex, 0);
}

TEST_F(RunTest, CancelAtTheSecondStartQuestion) {
  AddFile("alpha.log", kLog);
  AddFile("beta.log", kLog);
  AnswerWith({Answer::kOk, Answer::kCancel});
  Run();
  EXPECT_EQ(f.Host.Events, Concat({Log("alpha.log"), {"ask  start?"}, kEnd}));
  EXPECT_TRUE(Exists("alp/00001.eml"));
  EXPECT_FALSE(Exists("bet"));
}

TEST_F(RunTest, NotALogSkippedWithOk) {
  f.P.Run.FullAuto = true;
  AddFile("notes.txt", kNotALog);
  AddFile("alpha.log", kLog);
  AnswerWith({Answer::kOk, Answer::kOk});
  Run();
  EXPECT_EQ(f.Host.Events,
            Concat({{"ask  start?", "status1 working!", "status2 notes.txt",
                     "ask  log?", "beep"},
                    {"status1 working!", "status2 alpha.log", "beep"},
                    kEnd}));
  EXPECT_EQ(f.Host.Questions[1].Text,
            "notes.txt は、ログファイルではない可能性があります。\r\n"
            "このファイルをスキップして処理を続けますか？\r\n");
  EXPECT_EQ(f.Host.Questions[1].Buttons, ButtonSet::kOkCancel);
  EXPECT_EQ(f.Host.Questions[1].Icon, BoxIcon::kNone);
  EXPECT_FALSE(Exists("not"));
  EXPECT_TRUE(Exists("alp/00001.eml"));
  EXPECT_EQ(f.P.Run.Reports[0].Outcome, LogOutcome::kSkipped);
}

TEST_F(RunTest, NotALogCancelledEndsTheRunAtOnce) {
  AddFile("notes.txt", kNotALog);
  AddFile("alpha.log", kLog);
  AnswerWith({Answer::kOk, Answer::kCancel});
  Run();
  EXPECT_EQ(f.Host.Events,
            (Events{"ask  start?", "status1 working!", "status2 notes.txt",
                    "ask  log?", "status1 end"}));
  EXPECT_EQ(f.P.Run.ScanState, LogScan::kAborted);
  EXPECT_FALSE(Exists("alp"));
}

TEST_F(RunTest, AnEmptyFileIsNotALog) {
  AddFile("empty.log", "");
  AnswerWith({Answer::kOk, Answer::kOk});
  Run();
  EXPECT_EQ(f.Host.Events, Concat({{"ask  start?", "status1 working!",
                                    "status2 empty.log", "ask  log?", "beep"},
                                   kEnd}));
}

TEST_F(RunTest, HeadersAllRejectedLeaveAnEmptyFolder) {
  AddFile("alpha.log", "No. 001 AAA00001  a  s\r\nno date here\r\n");
  AnswerWith({Answer::kOk});
  Run();
  EXPECT_EQ(f.Host.Events, Concat({Log("alpha.log"), kEnd}));
  EXPECT_TRUE(std::filesystem::is_empty(testing::FsPath(dir / "alp")));
}

TEST_F(RunTest, SharedFolderYesWritesIntoIt) {
  AddFile("abc1.log", kLog);
  AddFile("abc2.log", "No. 002 BBB00002  b  t\r\n99/01/02 10:00\r\nsecond\r\n");
  AnswerWith({Answer::kOk, Answer::kOk, Answer::kYes});
  Run();
  EXPECT_EQ(f.Host.Events,
            Concat({Log("abc1.log"),
                    {"ask  start?", "status1 working!", "status2 abc2.log",
                     "ask  DiskError!!", "beep"},
                    kEnd}));
  EXPECT_EQ(f.Host.Questions[2].Buttons, ButtonSet::kYesNo);
  EXPECT_EQ(f.Host.Questions[2].Icon, BoxIcon::kExclamation);
  EXPECT_EQ(f.Host.Questions[2].Text,
            "パス名が無効です。\r\n"
            "ディレクトリに上書きしようとしている可能性があります。\r\n"
            "よろしいですか？");
  EXPECT_TRUE(Exists("abc/00001.eml"));
  EXPECT_TRUE(Exists("abc/00002.eml"));
}

TEST_F(RunTest, SharedFolderNoSkipsTheLog) {
  AddFile("abc1.log", kLog);
  AddFile("abc2.log", "No. 002 BBB00002  b  t\r\n99/01/02 10:00\r\nsecond\r\n");
  AnswerWith({Answer::kOk, Answer::kOk, Answer::kNo});
  Run();
  EXPECT_TRUE(Exists("abc/00001.eml"));
  EXPECT_FALSE(Exists("abc/00002.eml"));
  EXPECT_EQ(f.P.Run.Reports[1].Outcome, LogOutcome::kSkipped);
  EXPECT_EQ(f.Host.Events.back(), "beep");  // the run went on to its end
}

TEST_F(RunTest, SharedFolderInFullAutoModeAsksNothing) {
  f.P.Run.FullAuto = true;
  AddFile("abc1.log", kLog);
  AddFile("abc2.log", "No. 002 BBB00002  b  t\r\n99/01/02 10:00\r\nsecond\r\n");
  AnswerWith({Answer::kOk});
  Run();
  EXPECT_TRUE(Exists("abc/00001.eml"));
  EXPECT_TRUE(Exists("abc/00002.eml"));
}

TEST_F(RunTest, ConvertingAgainReplacesTheFiles) {
  AddFile("alpha.log", kLog);
  AnswerWith({Answer::kOk});
  Run();
  dir.Write("alp/00001.eml", "old");
  f.Host.Events.clear();
  AnswerWith({Answer::kOk, Answer::kYes});
  Run();
  EXPECT_EQ(f.Host.Events.at(3), "ask  DiskError!!");
  EXPECT_NE(testing::ReadFileBytes(dir / "alp/00001.eml"), "old");
}

TEST_F(RunTest, TheLogItselfInTheWayFailsTheLogWithoutAQuestion) {
  // The question is about going on into a folder that is there.
  f.Host.LengthText = "9";
  AddFile("a.log", kLog);  // shorter than 9: the folder is the log's name
  AddFile("betalonger.log", kLog);
  AnswerWith({Answer::kOk, Answer::kOk});
  Run();
  EXPECT_EQ(
      f.Host.Events,
      Concat({{"ask  start?", "status1 working!", "status2 a.log", "beep"},
              Log("betalonger.log"),
              kEnd,
              {"failures 1"}}));
  ASSERT_EQ(f.Host.Reported.size(), 1u);
  EXPECT_EQ(f.Host.Reported[0].What, Activity::kMakingOutputFolder);
  EXPECT_EQ(f.Host.Reported[0].Path, dir / "a.log");
  ASSERT_EQ(f.Host.Failures.size(), 1u);
  EXPECT_EQ(
      f.Host.Failures[0].find(dir / "a.log: cannot make the output folder"), 0u)
      << f.Host.Failures[0];
  EXPECT_EQ(testing::ReadFileBytes(dir / "a.log"), kLog);  // untouched
  EXPECT_TRUE(Exists("betalonge/00001.eml"));
}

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
    testing::ProgramFixture f;
    f.Host.Folder = dir.Path();
    for (const auto& [name, bytes] : c.logs) {
      dir.Write(name, bytes);
      f.Host.Files.push_back({name, true});
    }
    f.P.Run.FullAuto = true;
    f.Host.Answers = {Answer::kOk};
    RunConversion(f.P);
    const auto files = testing::FilesUnder(dir / "abc");
    ASSERT_EQ(files.size(), 2u) << c.what;
    EXPECT_TRUE(files.at("00001.eml").ends_with("\r\n\r\nbody\r\n\r\n\r\n"))
        << c.what;
    EXPECT_NE(files.at("00001-2.eml").find("other"), std::string::npos)
        << c.what;
    const LogReport& third = f.P.Run.Reports.back();
    EXPECT_EQ(third.RepeatedNumbers, 1u) << c.what;
    EXPECT_EQ(third.MessagesWritten, 0u) << c.what;
    EXPECT_TRUE(f.Host.Failures.empty()) << c.what;
  }
}

TEST_F(RunTest, ANewRunReplacesTheFilesOfTheLastOne) {
  f.P.Run.FullAuto = true;
  AddFile("abc1.log", kLog);
  AnswerWith({Answer::kOk});
  Run();
  AnswerWith({Answer::kOk});
  Run();
  EXPECT_EQ(testing::FilesUnder(dir / "abc").size(), 1u);
  EXPECT_EQ(f.P.Run.Reports[0].MessagesWritten, 1u);
  EXPECT_EQ(f.P.Run.Reports[0].RepeatedNumbers, 0u);
}

TEST_F(RunTest, LengthZeroWritesIntoTheShownFolderAfterYes) {
  f.Host.LengthText = "0";
  AddFile("alpha.log", kLog);
  AnswerWith({Answer::kOk, Answer::kYes});
  Run();
  EXPECT_EQ(f.P.Run.OutputFolder, dir.Path() + platform::kPathSeparator);
  EXPECT_TRUE(Exists("00001.eml"));
}

TEST_F(RunTest, AFolderNamedDotIsRefused) {
  f.Host.LengthText = "1";
  AddFile(".hidden", kLog);
  AnswerWith({Answer::kOk});
  Run();
  EXPECT_EQ(f.Host.Events.back(), "failures 1");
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
  f.Host.LengthText = "8";
  AddFile("雑談9808b.log", kLog);
  AnswerWith({Answer::kOk});
  Run();
  ASSERT_EQ(f.Host.Questions.size(), 1u);
  EXPECT_TRUE(f.Host.Questions[0].Text.ends_with(
      dir / made + platform::kPathSeparator + "\r\n"))
      << f.Host.Questions[0].Text;
  EXPECT_EQ(f.P.Run.OutputFolder, dir / made);
  EXPECT_TRUE(Exists(made + "/00001.eml"));
}

TEST_F(RunTest, AFolderNameOfDotsAndBlanksOnlyIsRefusedOnWindows) {
  f.Host.LengthText = "3";
  AddFile(". ..log", kLog);
  AnswerWith({Answer::kOk});
  Run();
#ifdef _WIN32
  EXPECT_EQ(f.Host.Events.back(), "failures 1");
  ASSERT_EQ(f.Host.Failures.size(), 1u);
  EXPECT_NE(f.Host.Failures[0].find("\". .\" cannot be the name"),
            std::string::npos)
      << f.Host.Failures[0];
  EXPECT_FALSE(Exists("00001.eml"));
#else
  EXPECT_EQ(f.Host.Events, Concat({Log(". ..log"), kEnd}));
  EXPECT_TRUE(Exists(". ./00001.eml"));
#endif
}

TEST_F(RunTest, AnUnreadableLogFailsAndTheRunGoesOn) {
  f.P.Run.FullAuto = true;
  f.Host.Files.push_back({"missing.log", true});
  std::filesystem::create_directory(testing::FsPath(dir / "folder.log"));
  f.Host.Files.push_back({"folder.log", true});
  AddFile("alpha.log", kLog);
  AnswerWith({Answer::kOk});
  Run();
  EXPECT_EQ(f.Host.Events.back(), "failures 2");
  ASSERT_EQ(f.Host.Failures.size(), 2u);
  EXPECT_EQ(f.Host.Failures[0].find(dir / "missing.log: "), 0u);
  EXPECT_EQ(f.Host.Failures[1],
            dir / "folder.log: is a folder, not a log file");
  EXPECT_TRUE(Exists("alp/00001.eml"));
  EXPECT_FALSE(Exists("mis"));
}

TEST_F(RunTest, TheBoxDecidesTheFolderNameLength) {
  const struct {
    const char* text;
    int16_t length;  // -1: the run does not start
  } cases[] = {
      {"5", 5},    {" 4 ", 4}, {"2.5", 2}, {"3.5", 4},    {"32767", 32767},
      {"abc", -1}, {"", -1},   {"-1", -1}, {"32768", -1}, {"1e3", -1},
  };
  for (const auto& c : cases) {
    f.Host.Events.clear();
    f.Host.Questions.clear();
    f.P.Config.DirNameLength = 3;
    f.Host.LengthText = c.text;
    if (c.length < 0) AnswerWith({Answer::kOk});
    RunConversion(f.P);
    if (c.length >= 0) {
      EXPECT_EQ(f.P.Config.DirNameLength, c.length) << c.text;
      EXPECT_EQ(f.Host.Events, kEnd) << c.text;
    } else {
      EXPECT_EQ(f.P.Config.DirNameLength, 3) << c.text;
      ASSERT_EQ(f.Host.Questions.size(), 1u) << c.text;
      EXPECT_NE(
          f.Host.Questions[0].Text.find(std::string("「") + c.text + "」"),
          std::string::npos);
      EXPECT_EQ(f.Host.Questions[0].Buttons, ButtonSet::kOk);
      EXPECT_EQ(f.Host.Questions[0].Icon, BoxIcon::kExclamation);
    }
  }
}

TEST_F(RunTest, TheHostHearsOfEachLogAsItStartsAndIsDone) {
  f.P.Run.FullAuto = true;
  AddFile("notes.txt", kNotALog);
  f.Host.Files.push_back({"missing.log", true});
  AddFile("alpha.log", kLog);
  AddFile("skipme.log", kLog, false);
  AddFile("abc.log", kNotALog);
  AnswerWith({Answer::kOk, Answer::kOk, Answer::kCancel});
  Run();
  EXPECT_EQ(f.Host.Logs, (Events{"start notes.txt", "done notes.txt skipped",
                                 "start missing.log", "done missing.log failed",
                                 "start alpha.log", "done alpha.log converted",
                                 "start abc.log", "done abc.log skipped"}));
  // Each log is started after its start question and before its status
  // texts, and done with before its beep.
  EXPECT_EQ(
      f.Host.Events,
      (Events{"ask  start?", "status1 working!", "status2 notes.txt",
              "ask  log?", "beep", "status1 working!", "status2 missing.log",
              "beep", "status1 working!", "status2 alpha.log", "beep",
              "status1 working!", "status2 abc.log", "ask  log?", "status1 end",
              "failures 1"}));
}

TEST_F(RunTest, FolderNamesCountCharactersNotBytes) {
  AddFile("日本語テスト.log", kLog);
  AnswerWith({Answer::kOk});
  Run();
  EXPECT_TRUE(Exists("日本語/00001.eml"));
}

}  // namespace
}  // namespace plimber
