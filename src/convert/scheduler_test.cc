// A run with several workers leaves what the same run leaves with one: the
// same files with the same bytes, the same mbox file, and the same
// questions, progress, reports and failures in the same order. Each case is
// run in folders of its own with one worker (the run that converts one log
// after another) and with more, and the two compared.
#include "convert/scheduler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "convert/conversion_run.h"
#include "convert/file_log_source.h"
#include "testing/scripted_user.h"
#include "testing/temp_folder.h"

namespace plimber {
namespace {

// A log of `count` messages whose numbers come from a small range, so that
// numbers repeat within a log and across logs; the same seed gives the
// same bytes.
std::string MakeLog(uint32_t seed, int count) {
  std::mt19937 random(seed);
  std::string log = "banner of the forum\r\n";
  for (int i = 0; i < count; ++i) {
    const unsigned number = 1 + random() % 9;
    log += "No. 00" + std::to_string(number) + " AAA0000" +
           std::to_string(random() % 10) + "  hand  subject" +
           std::to_string(seed % 7) + "\r\n";
    log += "99/0" + std::to_string(1 + random() % 9) + "/1" +
           std::to_string(random() % 10) + " 10:0" +
           std::to_string(random() % 10) + "\r\n";
    for (unsigned line = random() % 4; line > 0; --line)
      log += "body " + std::to_string(seed) + "." + std::to_string(random()) +
             "\r\n";
  }
  return log;
}

enum class Kind {
  kLog,
  kNotALog,   // no header line: the not-a-log question
  kFolder,    // a folder where the log should be: it cannot be read
  kInTheWay,  // a file, not in the list, where a log's folder would be
};

struct Entry {
  std::string Name;
  Kind What = Kind::kLog;
  uint32_t Seed = 0;
  int Messages = 0;
};

struct Case {
  std::string Title;
  std::vector<Entry> Files;
  int16_t Length = 2;
  bool Unasked = false;  // else Full Auto, answered from Answers
  std::vector<Answer> Answers;
  bool Mbox = false;
  int Runs = 1;                 // a second run finds the first one's files
  bool Utf8AndMaildir = false;  // --utf-8, and a Maildir beside the mbox
  bool Html = false;            // the HTML archive too
};

// What one run left: the folder's files and what the user was told, with
// the folder's own path taken out.
struct Outcome {
  std::map<std::string, std::string> Files;
  std::vector<std::string> Events, Failures, Reports;
  RunResult::Stop Stopped = RunResult::Stop::kNone;
};

std::string Relative(std::string text, const std::string& folder) {
  for (size_t at; (at = text.find(folder)) != std::string::npos;)
    text.replace(at, folder.size(), "<dir>");
  return text;
}

Outcome RunCase(const Case& c, int jobs) {
  testing::TempFolder dir;
  testing::ScriptedUser user;
  user.AnswerEverything = c.Unasked;
  RunOptions options;
  options.DirNameLength = c.Length;
  options.FullAuto = !c.Unasked;
  options.Jobs = jobs;
  if (c.Mbox) options.Outputs.push_back({OutputKind::kMbox, dir / "run.mbox"});
  if (c.Utf8AndMaildir) {
    options.Mime = MimeMode::kUtf8;
    options.Outputs.push_back({OutputKind::kMaildir, dir / "md"});
  }
  if (c.Html) options.Outputs.push_back({OutputKind::kHtml, dir / "site"});
  LogList logs;
  for (const Entry& e : c.Files) {
    switch (e.What) {
      case Kind::kLog:
        dir.Write(e.Name, MakeLog(e.Seed, e.Messages));
        break;
      case Kind::kNotALog:
        dir.Write(e.Name, "notes\r\nnothing more\r\n");
        break;
      case Kind::kFolder:
        std::filesystem::create_directory(testing::FsPath(dir / e.Name));
        break;
      case Kind::kInTheWay:
        dir.Write(e.Name, "in the way");
        continue;
    }
    logs.push_back(FileLog(dir.Path(), e.Name));
  }
  Outcome out;
  RunResult result;
  for (int run = 0; run < c.Runs; ++run) {
    user.Answers.assign(c.Answers.begin(), c.Answers.end());
    result = RunConversion(logs, options, user, user);
  }
  // A Maildir message's name comes from the message, so runs with and
  // without workers name it alike.
  out.Files = testing::FilesUnder(dir.Path());
  out.Events = user.Events;
  for (const Failure& f : result.Failures)
    out.Failures.push_back(Relative(
        std::to_string(static_cast<int>(f.What)) + " " + f.Path + " " +
            std::to_string(static_cast<int>(f.Why)) + " " + f.SystemText,
        dir.Path()));
  for (const LogReport& r : result.Reports) {
    out.Reports.push_back(
        Relative(r.Name + " " + r.LogPath + " " + r.OutputFolder + " " +
                     std::to_string(static_cast<int>(r.Outcome)) + " " +
                     std::to_string(r.MessagesWritten) + " " +
                     std::to_string(r.RepeatedNumbers),
                 dir.Path()));
  }
  out.Stopped = result.Stopped;
  return out;
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"distinct folders",
       {{"aa.log", Kind::kLog, 1, 30},
        {"bb.log", Kind::kLog, 2, 30},
        {"cc.log", Kind::kLog, 3, 30},
        {"dd.log", Kind::kLog, 4, 30},
        {"ee.log", Kind::kLog, 5, 30}},
       2,
       false,
       {Answer::kOk}},
      {"shared folders, one after another and coming back",
       {{"ab1.log", Kind::kLog, 1, 20},
        {"ab2.log", Kind::kLog, 2, 20},
        {"cd1.log", Kind::kLog, 3, 20},
        {"ab3.log", Kind::kLog, 1, 20},  // the same bytes as ab1.log
        {"cd2.log", Kind::kLog, 4, 20},
        {"ef1.log", Kind::kLog, 5, 20},
        {"AB4.log", Kind::kLog, 6, 20}},
       2,
       false,
       {Answer::kOk},
       true},
      {"failures in the middle",
       {{"ok1.log", Kind::kLog, 1, 15},
        {"xy", Kind::kInTheWay},
        {"xy1.log", Kind::kLog, 2, 15},
        {"rd.log", Kind::kFolder},
        {"ok2.log", Kind::kLog, 3, 15},
        {"nt.log", Kind::kNotALog},
        {"zz.log", Kind::kLog, 4, 15}},
       2,
       false,
       {Answer::kOk, Answer::kOk},
       true},
      {"cancelled at the not-a-log question",
       {{"aa.log", Kind::kLog, 1, 15},
        {"bb.log", Kind::kLog, 2, 15},
        {"nt.log", Kind::kNotALog},
        {"cc.log", Kind::kLog, 3, 15},
        {"aa2.log", Kind::kLog, 4, 15}},
       2,
       false,
       {Answer::kOk, Answer::kCancel},
       true},
      {"every question answered unasked, run twice",
       {{"ab1.log", Kind::kLog, 1, 20},
        {"cd1.log", Kind::kLog, 2, 20},
        {"ab2.log", Kind::kLog, 3, 20},
        {"nt.log", Kind::kNotALog},
        {"cd2.log", Kind::kLog, 4, 20}},
       2,
       true,
       {},
       true,
       2},
      {"UTF-8 messages into the mbox and a Maildir",
       {{"ab1.log", Kind::kLog, 1, 20},
        {"cd1.log", Kind::kLog, 2, 20},
        {"ab2.log", Kind::kLog, 3, 20},
        {"ef1.log", Kind::kLog, 4, 20}},
       2,
       true,
       {},
       true,
       1,
       true},
  };
  return cases;
}

TEST(SchedulerTest, EveryNumberOfWorkersLeavesWhatOneLeaves) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.Title);
    const Outcome one = RunCase(c, 1);
    ASSERT_FALSE(one.Files.empty());
    for (const int jobs : {2, 5}) {
      SCOPED_TRACE("jobs " + std::to_string(jobs));
      const Outcome many = RunCase(c, jobs);
      EXPECT_EQ(many.Files, one.Files);
      EXPECT_EQ(many.Events, one.Events);
      EXPECT_EQ(many.Failures, one.Failures);
      EXPECT_EQ(many.Reports, one.Reports);
      EXPECT_EQ(many.Stopped, one.Stopped);
    }
  }
}

// The HTML archive, whose pages the workers write, is the same archive
// however many workers convert the logs; its pages are named as the message
// files.
TEST(SchedulerTest, TheHtmlArchiveIsTheSameWithEveryNumberOfWorkers) {
  for (Case c : Cases()) {
    SCOPED_TRACE(c.Title);
    c.Html = true;
    const Outcome one = RunCase(c, 1);
    ASSERT_TRUE(one.Files.count("site/index.html"));
    const Outcome many = RunCase(c, 4);
    EXPECT_EQ(many.Files, one.Files);
    EXPECT_EQ(many.Failures, one.Failures);
  }
  Case shared = Cases()[1];
  shared.Html = true;
  const Outcome out = RunCase(shared, 3);
  // Every message file of ab/ has its page in the archive of one of the
  // logs that wrote into ab/, under the same name.
  size_t repeated = 0;
  for (const auto& [name, bytes] : out.Files) {
    if (name.rfind("ab/", 0) != 0) continue;
    const std::string page = name.substr(3, name.size() - 3 - 4) + ".html";
    repeated += page.find('-') != std::string::npos;
    size_t found = 0;
    for (const char* log : {"ab1", "ab2", "ab3", "AB4"})
      found += out.Files.count("site/" + std::string(log) + "/" + page);
    EXPECT_GE(found, 1u) << name;
  }
  EXPECT_GT(repeated, 0u);
}

// The cases above would pass if every run took the one-worker way, or if
// a case never reached what it is about; these check that they do.
TEST(SchedulerTest, TheCasesShowWhatTheyAreAbout) {
  const std::vector<Case>& cases = Cases();
  const Outcome shared = RunCase(cases[1], 3);
  // A message that repeats a number in its folder takes the next name, and
  // the log of the same bytes as an earlier one adds nothing.
  EXPECT_TRUE(shared.Files.count("ab/00001-2.eml") +
                  shared.Files.count("ab/00002-2.eml") >
              0);
  EXPECT_TRUE(shared.Files.count("run.mbox"));
  const Outcome failures = RunCase(cases[2], 3);
  EXPECT_EQ(failures.Failures.size(), 2u);
  EXPECT_TRUE(failures.Files.count("zz/00001.eml") +
                  failures.Files.count("zz/00002.eml") >
              0);
  const Outcome cancelled = RunCase(cases[3], 3);
  EXPECT_EQ(cancelled.Stopped, RunResult::Stop::kAtNotALog);
  for (const auto& [name, bytes] : cancelled.Files)
    EXPECT_NE(name.substr(0, 3), "cc/") << "converted after the cancel";
  const Outcome utf8 = RunCase(cases[5], 3);
  size_t delivered = 0;
  for (const auto& [name, bytes] : utf8.Files) {
    if (!name.starts_with("md/new/")) continue;
    ++delivered;
    EXPECT_NE(bytes.find("charset=UTF-8"), std::string::npos) << name;
  }
  EXPECT_GT(delivered, 0u);
}

}  // namespace
}  // namespace plimber
