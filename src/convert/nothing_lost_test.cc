// Nothing is lost: for many generated logs, every line after the first
// confirmed header ends up in exactly one message file, as a field of its
// header line or date line, or as a body line byte for byte, and every
// message in exactly one file, however often its number repeats, and
// however often the log is converted again into the files it gave. The
// generator knows which lines it made as message headers, so the expected
// files come from it, not from the code under test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "convert/conversion_run.h"
#include "convert/file_log_source.h"
#include "platform/file.h"
#include "platform/path.h"
#include "testing/scripted_user.h"
#include "testing/temp_folder.h"

namespace plimber {
namespace {

// Shift_JIS words; each is whole characters.
constexpr const char* kWords[] = {
    "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD",  // こんにちは
    "\x89\x80\x8C\x7C",                          // 園芸
    "\x89\xEF\x8B\x63\x8E\xBA",                  // 会議室
    "\x8E\xED\x82\xDC\x82\xAB",                  // 種まき
    "\x83\x67\x83\x7D\x83\x67",                  // トマト
    "\x8D\x44\x82\xAB",                          // 好き
    "\x82\xDD\x82\xC7\x82\xE8",                  // みどり
    "\x97\xB7\x8D\x73",                          // 旅行
    "\x89\xB7\x90\xF2",                          // 温泉
    "\x8B\x9E\x93\x73",                          // 京都
    "\x8F\x54\x96\x96",                          // 週末
    "\x95\xD4\x90\x4D",                          // 返信
    "\x8C\x66\x8E\xA6\x94\xC2",                  // 掲示板
    "\x8E\xCA\x90\x5E",                          // 写真
    "\x83\x5C\x83\x74\x83\x67",                  // ソフト
    "\x95\x5C",                                  // 表
    "hello",
    "Re:",
    "notes",
    "garden",
    "tea",
    "ok",
    "x",
    "2nd",
};
// First words of a subject: five characters or more, so that no part of
// the subject is taken for the second word of the handle.
constexpr const char* kFirstSubjectWords[] = {
    "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD",  // こんにちは
    "\x82\xA0\x82\xE8\x82\xAA\x82\xC6\x82\xA4",  // ありがとう
    "Re:\x8E\xED\x82\xDC\x82\xAB",               // Re:種まき
    "Meeting",
    "Minutes",
    "Re:hello",
    "\x8E\xB8\x97\xE7\x82\xB5\x82\xDC\x82\xB7",  // 失礼します
};
constexpr const char* kHandles[] = {
    "Zelk",
    "bluebird",
    "\x82\xDD\x82\xC7\x82\xE8",  // みどり
    "\x83\x67\x83\x7D\x83\x67",  // トマト
    "\x94\x67\x96\xEC",          // 波野
    "a",
};
constexpr char kWideSpace[] = "\x81\x40";
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// One message as the generator made it, with the fields it must give.
struct Message {
  std::string FileName;
  std::string From, Subject, Date, MessageId, References;
  size_t FirstLine = 0;  // the header line; the date line follows
  size_t BodyLines = 0;
};

// A generated log: its lines, what each line must read as in a body, and
// the messages in log order.
struct Log {
  std::vector<std::string> Lines;
  std::vector<std::string> AsBody;  // header-like lines have folded spaces
  std::vector<bool> HeaderLike;     // the line passes the header test
  std::vector<Message> Messages;
  std::string Bytes;
};

class Generator {
 public:
  explicit Generator(uint32_t seed) : random_(seed) {}

  Log Make() {
    Log log;
    log_ = &log;
    // Banners and menus; now and then a header-like line that is not
    // followed by a date line.
    for (int n = Below(6); n > 0; --n) {
      AddPreamble();
    }
    for (int n = Below(40); n > 0; --n) AddMessage();
    if (Below(4) == 0) AddPreamble();  // trailing text joins the last body
    Join();
    return log;
  }

 private:
  int Below(int n) {
    return static_cast<int>(random_() % static_cast<uint32_t>(n));
  }
  bool OneIn(int n) { return Below(n) == 0; }
  template <size_t N>
  const char* Pick(const char* const (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }
  std::string Digits(int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
      s.push_back(static_cast<char>('0' + Below(10)));
    return s;
  }
  std::string Separator() {
    std::string s;
    for (int n = 1 + Below(3); n > 0; --n) s += OneIn(3) ? kWideSpace : " ";
    return s;
  }

  void Add(std::string line, bool header_like = false) {
    // A line that passes the header test but is not confirmed stays in a
    // body with its ideographic spaces folded, so the next line must not
    // confirm it.
    if (previous_header_like_) std::erase(line, '/');
    log_->AsBody.push_back(header_like ? Fold(line) : line);
    log_->HeaderLike.push_back(header_like);
    log_->Lines.push_back(std::move(line));
    previous_header_like_ = header_like;
  }

  static bool IsLead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  }
  static std::string Fold(const std::string& line) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
      const auto b = static_cast<unsigned char>(line[i]);
      if (IsLead(b) && i + 1 < line.size()) {
        if (line.compare(i, 2, kWideSpace) == 0) {
          out.push_back(' ');
        } else {
          out.append(line, i, 2);
        }
        ++i;
      } else {
        out.push_back(line[i]);
      }
    }
    return out;
  }

  std::string Sentence() {
    std::string s;
    for (int n = 1 + Below(8); n > 0; --n) {
      s += Pick(kWords);
      if (OneIn(3)) s += OneIn(2) ? " " : kWideSpace;
    }
    return s;
  }

  void AddPreamble() {
    switch (Below(5)) {
      case 0:
        Add("\x81\x96\x81\x96\x81\x96" + std::string(kWideSpace) + Sentence());
        break;  // ＊＊＊
      case 1:
        Add(Sentence() + " >" + Digits(1));
        break;
      case 2:
        Add("");
        break;
      case 3:
        AddHeaderLike();
        break;
      default:
        Add("No." + std::string(kWideSpace) + Digits(3) + " " + Sentence());
        break;
    }
  }

  // Passes the header test: "No. ", digits in columns 5 and 7.
  void AddHeaderLike() {
    const char middle = OneIn(2) ? static_cast<char>('a' + Below(26))
                                 : static_cast<char>('0' + Below(10));
    Add("No. " + Digits(1) + middle + Digits(1) + Separator() + Sentence(),
        true);
  }

  void AddBodyLine() {
    switch (Below(12)) {
      case 0:
        Add("");
        break;
      case 1:
        AddHeaderLike();
        break;
      case 2:
        Add(OneIn(2) ? "eof" : "EOF");
        break;
      case 3: {  // broken bytes: anything but line ends, not a header
        std::string s;
        for (int n = Below(30); n > 0; --n) {
          char c = static_cast<char>(Below(256));
          if (c == '\r' || c == '\n') c = '?';
          s.push_back(c);
        }
        if (!s.empty() && s[0] == 'N') s[0] = '?';
        Add(s);
        break;
      }
      case 4:
        Add("see http://forum.example/log:" + Digits(3));
        break;
      case 5:
        Add("No. \x82\x50\x82\x51\x82\x52 " + Sentence());
        break;  // full-width digits
      case 6:
        Add("No. 1" + std::string(kWideSpace) + "2");
        break;  // too short
      case 7:
        Add(kWideSpace + Sentence() + "\t" + kWideSpace);
        break;
      case 8:
        Add("> " + Sentence());
        break;
      default:
        Add(Sentence() + "\x81\x42");
        break;  // 。
    }
  }

  void AddMessage() {
    // Now and then the log holds the message before once more, as a log
    // that holds two reads of a forum does.
    if (!log_->Messages.empty() && OneIn(12)) {
      AddCopyOfLastMessage();
      return;
    }
    Message m;
    // Numbers from a small range, so that some repeat; and numbers that
    // differ only in a character a file name cannot hold.
    std::string number, in_name;
    switch (Below(12)) {
      case 0:
        number = "1" + Digits(3);
        break;
      case 1:
        number = "2" + Digits(4);
        break;
      case 2:
        number = Digits(1) + static_cast<char>('a' + Below(26)) + Digits(1);
        break;
      case 3: {
        const std::string first = Digits(1), last = Digits(1);
        number = first + (OneIn(2) ? "\x82\xA0" : "\x82\xA2") + last;  // あ い
        in_name = "00" + first + "_" + last;
        break;
      }
      default:
        number = "0" + std::to_string(10 + Below(40));
        break;
    }
    if (in_name.empty()) in_name = std::string(5 - number.size(), '0') + number;
    const std::string id = "ABC" + Digits(5);
    const std::string handle = Pick(kHandles);
    std::string subject_line = Pick(kFirstSubjectWords);
    std::string subject = subject_line;
    for (int n = Below(4); n > 0; --n) {
      const std::string word = Pick(kWords);
      subject_line += Separator() + word;
      subject += word;
    }
    if (OneIn(4)) subject_line += Separator();
    m.FirstLine = log_->Lines.size();
    Add("No. " + number + Separator() + id + Separator() + handle +
            Separator() + subject_line,
        true);
    m.FileName = in_name + ".eml";
    m.From = handle + "  <" + id + "@forum.example>";
    m.Subject = subject;
    m.MessageId =
        "<" +
        (in_name.find('_') == std::string::npos ? in_name : "00" + number) +
        ">";

    const int yy = Below(100), month = 1 + Below(12), day = 1 + Below(28);
    auto two = [](int v) {
      return std::string(1, char('0' + v / 10)) + char('0' + v % 10);
    };
    const std::string time = two(Below(24)) + ":" + two(Below(60));
    std::string date_line =
        two(yy) + "/" + two(month) + "/" + two(day) + " " + time;
    m.Date = std::to_string(day) + " " + kMonths[month - 1] + " " +
             std::to_string(yy < 30 ? 2000 + yy : 1900 + yy) + " " + time;
    m.References = "<>";
    if (OneIn(2)) {
      const std::string reply = Digits(3);
      date_line += " " + reply + "\x82\xD6";  // へ
      m.References = "<00" + reply + ">";
    }
    previous_header_like_ = false;  // a date line confirms the header
    Add(date_line);
    const int body = Below(12);
    for (int i = 0; i < body; ++i) AddBodyLine();
    log_->Messages.push_back(m);
  }

  // The lines of the last message again, from its header to the end.
  void AddCopyOfLastMessage() {
    Message m = log_->Messages.back();
    const size_t end = log_->Lines.size();
    m.FirstLine = end;
    for (size_t i = log_->Messages.back().FirstLine; i < end; ++i) {
      // The date line confirms the header.
      if (i == log_->Messages.back().FirstLine + 1)
        previous_header_like_ = false;
      Add(log_->Lines[i], log_->HeaderLike[i]);
    }
    log_->Messages.push_back(m);
  }

  void Join() {
    std::vector<std::string> ends;
    for (size_t i = 0; i < log_->Lines.size(); ++i) {
      const int kind = Below(10);
      ends.push_back(kind < 7 ? "\r\n" : kind < 9 ? "\n" : "\r");
      // A lone CR before an empty line ended by LF would read as CR LF.
      if (i > 0 && ends[i - 1] == "\r" && log_->Lines[i].empty() &&
          ends[i] == "\n")
        ends[i - 1] = "\r\n";
    }
    // A last line without a line end is still a line, unless it is empty.
    if (!ends.empty() && !log_->Lines.back().empty() && OneIn(3))
      ends.back().clear();
    for (size_t i = 0; i < log_->Lines.size(); ++i)
      log_->Bytes += log_->Lines[i] + ends[i];
    // Each message's body runs up to the next message or the end.
    for (size_t k = 0; k < log_->Messages.size(); ++k) {
      const size_t end = k + 1 < log_->Messages.size()
                             ? log_->Messages[k + 1].FirstLine
                             : log_->Lines.size();
      log_->Messages[k].BodyLines = end - log_->Messages[k].FirstLine - 2;
    }
  }

  std::mt19937 random_;
  Log* log_ = nullptr;
  bool previous_header_like_ = false;
};

std::string ExpectedFile(const Log& log, const Message& m) {
  std::string s = "From: " + m.From + "\r\nSubject: " + m.Subject +
                  "\r\nDate: " + m.Date +
                  ":00 +0900\r\nMessage-Id: " + m.MessageId +
                  "\r\nReferences: " + m.References + "\r\n\r\n";
  for (size_t i = 0; i < m.BodyLines; ++i)
    s += log.AsBody[m.FirstLine + 2 + i] + "\r\n";
  return s + "\r\n\r\n";
}

// One run over the log in `dir`, every question answered OK or Yes (a
// re-run is asked about the folder that is there).
RunResult RunOnce(const testing::TempFolder& dir) {
  testing::ScriptedUser user;
  user.AnswerEverything = true;
  return RunConversion({FileLog(dir.Path(), "forum.log")}, RunOptions(), user,
                       user);
}

LogReport Convert(const testing::TempFolder& dir) {
  const RunResult result = RunOnce(dir);
  EXPECT_EQ(result.Reports.size(), 1u);
  if (result.Reports.empty()) return {};
  EXPECT_NE(result.Reports[0].Outcome, LogOutcome::kFailed)
      << result.Failures.front().Path;
  return result.Reports[0];
}

// The output folder holds the expected files, each with its bytes, and
// nothing else: no message in a second file, none missing, none cut short,
// no file left over.
void ExpectFiles(const testing::TempFolder& dir,
                 const std::map<std::string, std::string>& expected,
                 const std::string& when) {
  SCOPED_TRACE(when);
  std::map<std::string, std::string> written;
  if (platform::IsFolder(dir / "for"))
    written = testing::FilesUnder(dir / "for");
  ASSERT_EQ(written.size(), expected.size());
  for (const auto& [name, bytes] : expected) {
    ASSERT_EQ(written.count(name), 1u) << name;
    EXPECT_EQ(written[name], bytes) << name;
  }
}

#ifndef _WIN32
// A run that is ended by force while it writes: in a process of its own,
// with a limit on file size whose signal ends it at the first file it
// writes past `limit` bytes, as a kill would, in the middle of the write.
// Returns whether it was ended so.
bool KilledWhileWriting(const testing::TempFolder& dir, rlim_t limit) {
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_DFL);
    rlimit size{};
    getrlimit(RLIMIT_FSIZE, &size);
    size.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &size);
    RunOnce(dir);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}
#endif

// Every line after the first header belongs to exactly one message, and
// every message lands in exactly one file: after a first run, after a run
// into the files it left, and after a run that was ended by force while
// it wrote and the run after it.
TEST(NothingLostTest, EveryLineAfterTheFirstHeaderLandsInExactlyOneFile) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Log log = Generator(seed).Make();

    size_t accounted = 0;
    for (const Message& m : log.Messages) accounted += 2 + m.BodyLines;
    const size_t first =
        log.Messages.empty() ? log.Lines.size() : log.Messages[0].FirstLine;
    ASSERT_EQ(accounted, log.Lines.size() - first);

    // A message never replaces one written before it: the same bytes again
    // are the same file, other bytes go to the next free name.
    std::map<std::string, std::string> expected;
    size_t repeated = 0;
    for (const Message& m : log.Messages) {
      const std::string bytes = ExpectedFile(log, m);
      const std::string stem = m.FileName.substr(0, m.FileName.size() - 4);
      for (int n = 1;; ++n) {
        const std::string name =
            n == 1 ? m.FileName : stem + "-" + std::to_string(n) + ".eml";
        const auto [it, added] = expected.emplace(name, bytes);
        if (!added && it->second != bytes) continue;
        if (n > 1 || !added) ++repeated;
        break;
      }
    }

    testing::TempFolder dir;
    dir.Write("forum.log", log.Bytes);
    const LogReport report = Convert(dir);
    EXPECT_EQ(report.MessagesWritten, expected.size());
    EXPECT_EQ(report.RepeatedNumbers, repeated);
    ExpectFiles(dir, expected, "a first run");

    // The files of the first run take no name from their own messages.
    EXPECT_EQ(Convert(dir).RepeatedNumbers, repeated);
    ExpectFiles(dir, expected, "a run into the first run's files");

#ifndef _WIN32
    if (!expected.empty()) {
      // Files the run must write again: some gone, some cut short. The run
      // is ended while it writes the first of them.
      size_t n = 0, smallest = SIZE_MAX;
      for (const auto& [name, bytes] : expected) {
        if (bytes.size() < 2 || n++ % 3 != 0) continue;
        const std::string path = (dir / "for") + "/" + name;
        if (n % 2 == 0) {
          std::filesystem::remove(path);
        } else {
          std::filesystem::resize_file(path, bytes.size() / 2);
        }
        smallest = std::min(smallest, bytes.size());
      }
      if (smallest != SIZE_MAX) {
        ASSERT_TRUE(KilledWhileWriting(dir, smallest - 1));
        Convert(dir);
        ExpectFiles(dir, expected,
                    "a run after one that was ended while it wrote");
      }
    }
#endif
    if (HasFailure()) return;  // one failing log tells the story
  }
}

}  // namespace
}  // namespace plimber
