// Writing into an open output folder and replacing a file in one step: what
// is there already is compared before anything is written, replaced only
// whole, never written through, and never lost on a failure.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "platform/locations.h"
#include "platform/path.h"
#include "testing/temp_folder.h"

namespace plimber {
namespace {

namespace fs = std::filesystem;
using platform::WriteOutcome;
using testing::FsPath;

// A failure's reason in the test's words: the system's, or the layer's
// finding by its name.
std::string ReasonOf(const platform::FileError& error) {
  switch (error.Problem) {
    case platform::FileProblem::kSystem:
      return error.Text;
    case platform::FileProblem::kNotRegularFile:
      return "not a regular file";
    case platform::FileProblem::kIsFolder:
      return "is a folder";
    case platform::FileProblem::kIsDeviceOrPipe:
      return "a device or pipe";
    case platform::FileProblem::kSymbolicLinkInTheWay:
      return "a symbolic link";
    case platform::FileProblem::kNotAFolder:
      return "not a folder";
  }
  return "?";
}

// Writes `bytes` as `name` into the open `folder`; the outcome, or the
// failure's reason after "failed: ".
std::string WriteInto(platform::OutputFolder& folder, std::string_view name,
                      std::string_view bytes) {
  WriteOutcome outcome = WriteOutcome::kMade;
  platform::FileError error;
  if (!folder.Write(name, bytes, &outcome, &error))
    return "failed: " + ReasonOf(error);
  switch (outcome) {
    case WriteOutcome::kMade:
      return "made";
    case WriteOutcome::kUnchanged:
      return "unchanged";
    case WriteOutcome::kReplaced:
      return "replaced";
  }
  return "?";
}

// The regular files under the folder, with their bytes: what a test
// compares with all it expects, so that no temporary file goes unseen.
std::map<std::string, std::string> FilesIn(const testing::TempFolder& dir) {
  return testing::FilesUnder(dir.Path());
}

TEST(OutputFolderTest, ANewNameIsMadeTheSameBytesAreLeftOtherBytesReplace) {
  testing::TempFolder dir;
  platform::OutputFolder folder;
  platform::FileError error;
  ASSERT_TRUE(folder.Open(dir.Path(), &error)) << error;
  EXPECT_EQ(WriteInto(folder, "00001.eml", "first\r\n"), "made");
  // The same bytes again: nothing is written, so the file keeps its time.
  fs::last_write_time(FsPath(dir / "00001.eml"),
                      fs::file_time_type::clock::now() - std::chrono::hours(1));
  const auto old_time = fs::last_write_time(FsPath(dir / "00001.eml"));
  EXPECT_EQ(WriteInto(folder, "00001.eml", "first\r\n"), "unchanged");
  EXPECT_EQ(fs::last_write_time(FsPath(dir / "00001.eml")), old_time);
  // Fewer, more, and as many other bytes: the file holds them and nothing
  // else, and no temporary file stays.
  for (const char* bytes : {"1st\r\n", "a longer text than the first\r\n",
                            "A LONGER TEXT THAN THE FIRST\r\n", ""}) {
    EXPECT_EQ(WriteInto(folder, "00001.eml", bytes), "replaced") << bytes;
    EXPECT_EQ(FilesIn(dir),
              (std::map<std::string, std::string>{{"00001.eml", bytes}}));
  }
  EXPECT_TRUE(folder.Holds("00001.eml", ""));
  EXPECT_FALSE(folder.Holds("00001.eml", "x"));
  EXPECT_FALSE(folder.Holds("00002.eml", ""));
  EXPECT_TRUE(folder.Exists("00001.eml"));
  EXPECT_FALSE(folder.Exists("00002.eml"));
  // After names that were there, a new one is still made, and the one
  // after it too.
  EXPECT_EQ(WriteInto(folder, "00002.eml", "second"), "made");
  EXPECT_EQ(WriteInto(folder, "00003.eml", "third"), "made");
  EXPECT_EQ(
      FilesIn(dir),
      (std::map<std::string, std::string>{
          {"00001.eml", ""}, {"00002.eml", "second"}, {"00003.eml", "third"}}));
}

// Bytes in many pieces, some lasting, some valid only while they are
// handed over: what a message of a head, a body and a tail is.
class InPieces final : public platform::ByteSource {
 public:
  explicit InPieces(std::vector<std::string> pieces)
      : pieces_(std::move(pieces)) {}
  uint64_t Size() const override {
    uint64_t n = 0;
    for (const std::string& p : pieces_) n += p.size();
    return n;
  }
  bool Pieces(platform::PieceTaker& take) const override {
    std::string passing;
    for (size_t i = 0; i < pieces_.size(); ++i) {
      if (i % 3 == 0) {
        if (!take.Take(pieces_[i], /*lasting=*/true)) return false;
        continue;
      }
      passing = pieces_[i];
      if (!take.Take(passing, /*lasting=*/false)) return false;
      passing.assign(passing.size(), '?');  // gone once handed over
    }
    return true;
  }
  std::string Whole() const {
    std::string whole;
    for (const std::string& p : pieces_) whole += p;
    return whole;
  }

 private:
  std::vector<std::string> pieces_;
};

TEST(OutputFolderTest, BytesInPiecesAreWrittenAndComparedAsOneText) {
  testing::TempFolder dir;
  platform::OutputFolder folder;
  platform::FileError error;
  ASSERT_TRUE(folder.Open(dir.Path(), &error)) << error;
  std::vector<std::string> parts;
  parts.reserve(40);
  for (int i = 0; i < 40; ++i)
    parts.push_back(
        std::string(static_cast<size_t>(i * 997 % 70000), 'a' + i % 26));
  const InPieces many(parts);
  WriteOutcome outcome = WriteOutcome::kReplaced;
  ASSERT_TRUE(folder.Write("00001.eml", many, &outcome, &error)) << error;
  EXPECT_EQ(outcome, WriteOutcome::kMade);
  EXPECT_EQ(FilesIn(dir),
            (std::map<std::string, std::string>{{"00001.eml", many.Whole()}}));
  EXPECT_TRUE(folder.Holds("00001.eml", many));
  ASSERT_TRUE(folder.Write("00001.eml", many, &outcome, &error)) << error;
  EXPECT_EQ(outcome, WriteOutcome::kUnchanged);
  // One byte other, in the last piece: replaced.
  parts.back().back() = 'Z';
  const InPieces other(parts);
  EXPECT_FALSE(folder.Holds("00001.eml", other));
  ASSERT_TRUE(folder.Write("00001.eml", other, &outcome, &error)) << error;
  EXPECT_EQ(outcome, WriteOutcome::kReplaced);
  EXPECT_EQ(FilesIn(dir),
            (std::map<std::string, std::string>{{"00001.eml", other.Whole()}}));
}

TEST(OutputFolderTest, ANewFileIsMadeOnlyUnderAFreeNameAndMovedWhole) {
  testing::TempFolder dir;
  fs::create_directory(FsPath(dir / "tmp"));
  fs::create_directory(FsPath(dir / "new"));
  platform::OutputFolder tmp, to;
  platform::FileError error;
  ASSERT_TRUE(tmp.Open(dir / "tmp", &error)) << error;
  ASSERT_TRUE(to.Open(dir / "new", &error)) << error;
  const InPieces bytes({"head\r\n", "body", "\r\n"});
  ASSERT_TRUE(tmp.MakeNew("a", bytes, &error)) << error;
  // A name that is taken is refused and keeps what it holds.
  EXPECT_FALSE(tmp.MakeNew("a", platform::WholeBytes("other"), &error));
  ASSERT_TRUE(tmp.MoveInto("a", to, "m", &error)) << error;
  EXPECT_EQ(
      FilesIn(dir),
      (std::map<std::string, std::string>{{"new/m", "head\r\nbody\r\n"}}));
  // A move that fails takes the file away with it.
  ASSERT_TRUE(tmp.MakeNew("b", bytes, &error)) << error;
  fs::create_directory(FsPath(dir / "new/taken"));
  dir.Write("new/taken/x", "x");
  EXPECT_FALSE(tmp.MoveInto("b", to, "taken", &error));
  EXPECT_EQ(FilesIn(dir),
            (std::map<std::string, std::string>{{"new/m", "head\r\nbody\r\n"},
                                                {"new/taken/x", "x"}}));
}

TEST(SpillFileTest, GivesBackWhatWasWrittenAndIsLeftNowhere) {
  testing::TempFolder dir;
  platform::OutputFile file;
  platform::FileError error;
  ASSERT_TRUE(file.Open(dir / "run.mbox", &error)) << error;
  platform::SpillFile spill;
  ASSERT_TRUE(file.MakeSpill(&spill, &error)) << error;
  std::string written;
  for (int i = 0; i < 30; ++i) {
    const std::string piece(10000 + i, static_cast<char>('a' + i % 26));
    ASSERT_TRUE(spill.Write(piece, &error)) << error;
    written += piece;
  }
  EXPECT_EQ(spill.Size(), written.size());
  ASSERT_TRUE(file.Write("before ", &error)) << error;
  // What the spill file holds goes into the file, from its start.
  ASSERT_TRUE(file.Write(spill, &error)) << error;
  spill.Close();
  ASSERT_TRUE(file.Commit(&error)) << error;
  EXPECT_EQ(
      FilesIn(dir),
      (std::map<std::string, std::string>{{"run.mbox", "before " + written}}));
}

TEST(OutputFolderTest, AFileWithOtherNamesIsReplacedNotWrittenThrough) {
  testing::TempFolder dir;
  dir.Write("victim.txt", "the other name's bytes");
  std::error_code linked;
  fs::create_hard_link(FsPath(dir / "victim.txt"), FsPath(dir / "00101.eml"),
                       linked);
  if (linked) GTEST_SKIP() << "no hard links here: " << linked.message();
  platform::OutputFolder folder;
  platform::FileError error;
  ASSERT_TRUE(folder.Open(dir.Path(), &error)) << error;
  EXPECT_EQ(WriteInto(folder, "00101.eml", "message 101"), "replaced");
  EXPECT_EQ(FilesIn(dir), (std::map<std::string, std::string>{
                              {"00101.eml", "message 101"},
                              {"victim.txt", "the other name's bytes"}}));
}

#ifdef _WIN32
// The open folder is not shared for deleting: it cannot be moved away, so
// nothing can be put in its place.
TEST(OutputFolderTest, AnOpenFolderCannotBeMovedAway) {
  testing::TempFolder dir;
  fs::create_directory(FsPath(dir / "gar"));
  platform::OutputFolder folder;
  platform::FileError error;
  ASSERT_TRUE(folder.Open(dir / "gar", &error)) << error;
  std::error_code moved;
  fs::rename(FsPath(dir / "gar"), FsPath(dir / "moved"), moved);
  EXPECT_TRUE(moved);
  EXPECT_EQ(WriteInto(folder, "00001.eml", "one"), "made");
  EXPECT_EQ(FilesIn(dir),
            (std::map<std::string, std::string>{{"gar/00001.eml", "one"}}));
  folder.Close();
  fs::rename(FsPath(dir / "gar"), FsPath(dir / "moved"), moved);
  EXPECT_FALSE(moved) << moved.message();
}
#endif

#ifndef _WIN32
TEST(OutputFolderTest, WhatIsNoRegularFileIsRefusedAndLeftAlone) {
  testing::TempFolder dir;
  dir.Write("outside.txt", "not to be touched");
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string reason;
  } cases[] = {
      {"a symbolic link",
       [&](const std::string& p) {
         fs::create_symlink(FsPath(dir / "outside.txt"), FsPath(p));
       },
       "a symbolic link"},
      {"a dangling symbolic link",
       [&](const std::string& p) {
         fs::create_symlink(FsPath(dir / "missing.txt"), FsPath(p));
       },
       "a symbolic link"},
      {"a folder", [](const std::string& p) { fs::create_directory(p); },
       "is a folder"},
      {"a pipe",
       [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); },
       "not a regular file"},
  };
  platform::OutputFolder folder;
  platform::FileError error;
  ASSERT_TRUE(folder.Open(dir.Path(), &error)) << error;
  for (const auto& c : cases) {
    const std::string name = std::string(c.name) + ".eml";
    c.make(dir / name);
    EXPECT_EQ(WriteInto(folder, name, "message"), "failed: " + c.reason)
        << c.name;
    EXPECT_FALSE(folder.Holds(name, "message")) << c.name;
  }
  EXPECT_EQ(FilesIn(dir), (std::map<std::string, std::string>{
                              {"outside.txt", "not to be touched"}}));
}

TEST(OutputFolderTest, AReadOnlyFileIsKeptUnlessItHoldsTheBytes) {
  testing::TempFolder dir;
  dir.Write("00001.eml", "read-only");
  ASSERT_EQ(chmod((dir / "00001.eml").c_str(), 0444), 0);
  platform::OutputFolder folder;
  platform::FileError error;
  ASSERT_TRUE(folder.Open(dir.Path(), &error)) << error;
  EXPECT_EQ(WriteInto(folder, "00001.eml", "read-only"), "unchanged");
  // Root may write any file, and so replaces this one too.
  EXPECT_EQ(WriteInto(folder, "00001.eml", "other"),
            geteuid() == 0 ? "replaced" : "failed: Permission denied");
}

TEST(OutputFolderTest, AFolderSwappedForALinkKeepsTakingTheFiles) {
  testing::TempFolder dir;
  fs::create_directory(FsPath(dir / "gar"));
  fs::create_directory(FsPath(dir / "elsewhere"));
  platform::OutputFolder folder;
  platform::FileError error;
  ASSERT_TRUE(folder.Open(dir / "gar", &error)) << error;
  EXPECT_EQ(WriteInto(folder, "00001.eml", "one"), "made");
  fs::rename(FsPath(dir / "gar"), FsPath(dir / "moved"));
  fs::create_directory_symlink(FsPath(dir / "elsewhere"), FsPath(dir / "gar"));
  EXPECT_EQ(WriteInto(folder, "00002.eml", "two"), "made");
  EXPECT_EQ(WriteInto(folder, "00001.eml", "ONE"), "replaced");
  EXPECT_EQ(FilesIn(dir),
            (std::map<std::string, std::string>{{"moved/00001.eml", "ONE"},
                                                {"moved/00002.eml", "two"}}));
}

// A per-process limit on file size stops a write half-way, as a full disk
// does.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    platform::KeepRunningPastFileSizeLimit();
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }
  bool Set() const { return set_; }

 private:
  rlimit old_{};
  bool set_ = false;
};

TEST(OutputFolderTest, AFailedWriteLeavesNoFragmentAndTheOldFileWhole) {
  testing::TempFolder dir;
  dir.Write("00001.eml", "the earlier run's message");
  platform::OutputFolder folder;
  platform::FileError error;
  ASSERT_TRUE(folder.Open(dir.Path(), &error)) << error;
  const std::string big(100, 'x');
  {
    FileSizeLimit limit(50);
    ASSERT_TRUE(limit.Set());
    EXPECT_EQ(WriteInto(folder, "00001.eml", big), "failed: File too large");
    EXPECT_EQ(WriteInto(folder, "00002.eml", big), "failed: File too large");
  }
  EXPECT_EQ(FilesIn(dir), (std::map<std::string, std::string>{
                              {"00001.eml", "the earlier run's message"}}));
}

// A message file cut short by a process that was ended while making it is
// mended by the next write of its name.
TEST(OutputFolderTest, AFileCutShortIsReplacedByTheNextWrite) {
  testing::TempFolder dir;
  const std::string message(200000, 'm');
  dir.Write("00003.eml", message.substr(0, 70000));
  platform::OutputFolder folder;
  platform::FileError error;
  ASSERT_TRUE(folder.Open(dir.Path(), &error)) << error;
  EXPECT_EQ(WriteInto(folder, "00003.eml", message), "replaced");
  EXPECT_EQ(WriteInto(folder, "00003.eml", message), "unchanged");
  // One byte off at the end, past the first piece read back, is seen too.
  std::string changed = message;
  changed.back() = 'n';
  EXPECT_EQ(WriteInto(folder, "00003.eml", changed), "replaced");
  EXPECT_EQ(FilesIn(dir),
            (std::map<std::string, std::string>{{"00003.eml", changed}}));
}

// The number of a process that has ended.
uint64_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return static_cast<uint64_t>(child);
}

TEST(OutputFolderTest, OnlyLeftoversOfEndedProcessesAreRemoved) {
  testing::TempFolder dir;
  const std::string own = platform::TemporaryName(7);
  ASSERT_TRUE(platform::IsTemporaryName(own)) << own;
  // The same name, as another process of this computer would give it.
  const std::string pid = std::to_string(platform::ProcessId());
  auto of_process = [&](uint64_t process) {
    return std::string(own).replace(own.find("-" + pid + "-") + 1, pid.size(),
                                    std::to_string(process));
  };
  const std::string ended = of_process(EndedProcess());
  const std::string running = of_process(static_cast<uint64_t>(getppid()));
  std::string other_host = ended;
  other_host[std::string(".plimber-").size()] =
      other_host[std::string(".plimber-").size()] == '0' ? '1' : '0';
  for (const std::string& name :
       {own, ended, running, other_host, std::string("00001.eml"),
        std::string(".plimber-notes.tmp"), ended + ".eml"})
    dir.Write(name, "x");
  platform::OutputFolder folder;
  platform::FileError error;
  ASSERT_TRUE(folder.Open(dir.Path(), &error)) << error;
  EXPECT_EQ(folder.RemoveLeftovers(), 1u);
  const auto files = FilesIn(dir);
  EXPECT_EQ(files.count(ended), 0u);
  for (const std::string& kept :
       {own, running, other_host, std::string("00001.eml"),
        std::string(".plimber-notes.tmp"), ended + ".eml"})
    EXPECT_EQ(files.count(kept), 1u) << kept;
}

TEST(OutputFileTest, ASymbolicLinkStaysAndWhatItLeadsToIsReplaced) {
  testing::TempFolder dir;
  fs::create_directory(FsPath(dir / "real"));
  dir.Write("real/run.mbox", "old");
  fs::create_symlink("real/run.mbox", FsPath(dir / "run.mbox"));
  // A link to a file that is not there yet leads to where it will be.
  fs::create_symlink("real/new.mbox", FsPath(dir / "new.mbox"));
  platform::FileError error;
  ASSERT_TRUE(platform::ReplaceWholeFile(dir / "run.mbox", "new", &error))
      << error;
  ASSERT_TRUE(platform::ReplaceWholeFile(dir / "new.mbox", "made", &error))
      << error;
  EXPECT_TRUE(fs::is_symlink(FsPath(dir / "run.mbox")));
  EXPECT_TRUE(fs::is_symlink(FsPath(dir / "new.mbox")));
  EXPECT_EQ(FilesIn(dir),
            (std::map<std::string, std::string>{{"real/new.mbox", "made"},
                                                {"real/run.mbox", "new"}}));
}

TEST(OutputFileTest, ANameNearTheLongestPathIsWritten) {
  testing::TempFolder dir;
  std::string folder = dir.Path();
  while (folder.size() < PATH_MAX - 300) {
    folder += "/" + std::string(200, 'd');
    ASSERT_TRUE(fs::create_directory(FsPath(folder)));
  }
  // The whole path one character short of the longest the system takes: no
  // name beside it may be longer.
  const std::string path =
      folder + "/" + std::string(PATH_MAX - 2 - folder.size(), 'f');
  ASSERT_EQ(path.size(), static_cast<size_t>(PATH_MAX - 1));
  platform::FileError error;
  ASSERT_TRUE(platform::ReplaceWholeFile(path, "first", &error)) << error;
  ASSERT_TRUE(platform::ReplaceWholeFile(path, "second", &error)) << error;
  EXPECT_EQ(testing::ReadFileBytes(FsPath(path)), "second");
}
#endif

TEST(OutputFileTest, OfTwoWritersOfOneFileTheLastToCommitStays) {
  testing::TempFolder dir;
  dir.Write("run.mbox", "old");
  platform::OutputFile first, second;
  platform::FileError error;
  ASSERT_TRUE(first.Open(dir / "run.mbox", &error)) << error;
  ASSERT_TRUE(second.Open(dir / "run.mbox", &error)) << error;
  ASSERT_TRUE(first.Write("first run's", &error)) << error;
  ASSERT_TRUE(second.Write("second run's", &error)) << error;
  // Until a writer commits, the file is as it was.
  EXPECT_EQ(testing::ReadFileBytes(FsPath(dir / "run.mbox")), "old");
  ASSERT_TRUE(second.Commit(&error)) << error;
  EXPECT_EQ(testing::ReadFileBytes(FsPath(dir / "run.mbox")), "second run's");
  ASSERT_TRUE(first.Commit(&error)) << error;
  EXPECT_EQ(FilesIn(dir),
            (std::map<std::string, std::string>{{"run.mbox", "first run's"}}));
  // One given up leaves nothing behind.
  platform::OutputFile dropped;
  ASSERT_TRUE(dropped.Open(dir / "run.mbox", &error)) << error;
  ASSERT_TRUE(dropped.Write("dropped", &error)) << error;
  dropped.Discard();
  EXPECT_EQ(FilesIn(dir),
            (std::map<std::string, std::string>{{"run.mbox", "first run's"}}));
}

TEST(TemporaryNamesTest, AreShortAndKnownByTheirForm) {
  const std::string name = platform::TemporaryName(123456789);
  EXPECT_LE(name.size(), 48u) << name;
  EXPECT_TRUE(name.starts_with(".plimber-")) << name;
  EXPECT_TRUE(name.ends_with(".tmp")) << name;
  EXPECT_NE(name, platform::TemporaryName(123456790));
  EXPECT_TRUE(platform::IsTemporaryName(name));
  EXPECT_FALSE(platform::IsLeftover(name));  // this process's own
  for (const char* other :
       {".plimber-.tmp", ".plimber-0123abcd-12-.tmp",
        ".plimber-0123abcd--1.tmp", ".plimber-0123ABCD-12-1.tmp",
        ".plimber-0123abcd-x2-1.tmp", "plimber-0123abcd-12-1.tmp",
        ".plimber-0123abcd-12-1.tmp.eml", "00001.eml"})
    EXPECT_FALSE(platform::IsTemporaryName(other)) << other;
  EXPECT_TRUE(platform::IsTemporaryName(".plimber-0123abcd-12-1.tmp"));
}

#ifdef __linux__
// A file that says it is empty and then has bytes to read grew after it was
// opened: it is read as far as it was then, and the caller is told.
TEST(ReadFileTest, AFileIsReadAsFarAsItReachedWhenOpened) {
  std::string contents;
  platform::FileError error;
  bool grew = false;
  ASSERT_TRUE(
      platform::ReadWholeFile("/proc/self/status", &contents, &error, &grew))
      << error;
  EXPECT_TRUE(grew);
  EXPECT_EQ(contents, "");
  testing::TempFolder dir;
  dir.Write("log", "a log\r\n");
  ASSERT_TRUE(platform::ReadWholeFile(dir / "log", &contents, &error, &grew));
  EXPECT_FALSE(grew);
  EXPECT_EQ(contents, "a log\r\n");
  bool whole = false;
  ASSERT_TRUE(platform::ReadFileStart(dir / "log", 3, &contents, &whole, &error,
                                      &grew));
  EXPECT_FALSE(whole);
  EXPECT_FALSE(grew);
  EXPECT_EQ(contents, "a l");
}
#endif

}  // namespace
}  // namespace plimber
