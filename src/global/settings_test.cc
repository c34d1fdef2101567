/*
 * Runs the settings code against real files in a temporary folder and compares both the fields in
 * memory and the bytes on disk. Most tests share a fixture that points a Settings at qdv.ini in
 * that folder; they write a file or set fields, call the code, then look at both sides. The
 * failure tests also check that a failed call keeps the values or the old file. The tests that
 * look for the file's place redirect the user's configuration folder through the environment,
 * which a scope object puts back afterwards.
 */
#include "global/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "platform/file.h"
#include "platform/locations.h"
#include "platform/path.h"
#include "platform/terminal.h"
#include "testing/sjis.h"
#include "testing/temp_folder.h"

namespace plimber {
namespace {

constexpr char kSep = platform::kPathSeparator;

// Changes the environment of the whole process, so a test that calls this has to undo it. An empty
// value removes the variable on both branches, which keeps the two systems alike.
void SetEnvironment(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());  // an empty value removes it
#else
  if (value.empty()) {
    unsetenv(name);
  } else {
    // The 1 asks for an existing value to be replaced; with 0 it would stay.
    setenv(name, value.c_str(), 1);
  }
#endif
}

// Points the user's configuration folder at `folder` while it lives.
class ScopedUserFolder {
 public:
  // The old value is taken in the initializer list, before the body overwrites the variable. The
  // folder itself is not created here.
  explicit ScopedUserFolder(const std::string& folder)
      : saved_(platform::EnvironmentValue(kVariable)) {
    SetEnvironment(kVariable, folder);
  }
  // An empty saved value removes the variable.
  ~ScopedUserFolder() { SetEnvironment(kVariable, saved_); }

 private:
#ifdef _WIN32
  static constexpr char kVariable[] = "APPDATA";
#else
  static constexpr char kVariable[] = "XDG_CONFIG_HOME";
#endif
  std::string saved_;
};

// GoogleTest builds a new fixture object for each test, so no test sees the folder, fields or
// error of another.
class SettingsTest : public ::testing::Test {
 protected:
  // A made-up Windows folder makes a resolved default easy to recognise: "/windir" in DefaultDir
  // can only have come from here.
  SettingsTest() {
    s.WindowsDir = "/windir";
    s.SettingsPath = dir / "qdv.ini";
  }
  std::string FileText() { return testing::ReadFileBytes(dir / "qdv.ini"); }
  // The default editor depends on the system, so the expected command is asked for with the same
  // WindowsDir instead of being written out.
  std::string DefaultEditor() {
    return platform::DefaultEditorCommand(s.WindowsDir);
  }

  testing::TempFolder dir;
  Settings s;
  platform::FileError error;
};

TEST_F(SettingsTest, ReadsValuesByPosition) {
  // Labels are cut by length: 13 characters on line one, 10 on line two, 9 on line three. With the
  // lines out of order, "[Editor]=b" has just 10 characters, so no number is left and the length
  // is 3, while "[DirName]=4" loses 9 and leaves "=4" as the editor. 99999 is a number, only too
  // large, so it gives 3 without the note; a missing second line does set the note.
  const struct {
    const char* what;
    std::string file;
    std::string default_dir;
    int16_t length;
    std::string editor;  // "<default>" for the resolved default editor
    // Line 2 holds no number: noted, and the default stands in.
    bool no_length = false;
  } cases[] = {
      {"as written",
       "[DefaultDir]=/logs\r\n[DirName]=3\r\n[Editor]=vi \r\n\r\n", "/logs", 3,
       "vi "},
      {"labels are never compared",
       "ABCDEFGHIJKLM/data\r\n0123456789 5\r\nXXXXXXXXXed\r\n", "/data", 5,
       "ed"},
      {"z is the default marker",
       "[DefaultDir]=z\r\n[DirName]=3\r\n[Editor]=z\r\n", "/windir", 3,
       "<default>"},
      {"Z is a value", "[DefaultDir]=Z\r\n[DirName]=3\r\n[Editor]=Z\r\n", "Z",
       3, "Z"},
      {"no number gives the default",
       "[DefaultDir]=a\r\n[DirName]=\r\n[Editor]=b\r\n", "a", 3, "b", true},
      {"words give the default",
       "[DefaultDir]=a\r\n[DirName]=three\r\n[Editor]=b\r\n", "a", 3, "b",
       true},
      {"lines out of order give the default",
       "[DefaultDir]=a\r\n[Editor]=b\r\n[DirName]=4\r\n", "a", 3, "=4", true},
      {"blanks are ignored", "[DefaultDir]=a\r\n[DirName]= 7\r\n[Editor]=b\r\n",
       "a", 7, "b"},
      {"the leading number",
       "[DefaultDir]=a\r\n[DirName]=12abc\r\n[Editor]=b\r\n", "a", 12, "b"},
      {"half to even, down",
       "[DefaultDir]=a\r\n[DirName]=2.5\r\n[Editor]=b\r\n", "a", 2, "b"},
      {"half to even, up", "[DefaultDir]=a\r\n[DirName]=3.5\r\n[Editor]=b\r\n",
       "a", 4, "b"},
      {"outside 16 bits gives the default",
       "[DefaultDir]=a\r\n[DirName]=99999\r\n[Editor]=b\r\n", "a", 3, "b"},
      {"negative in range is kept",
       "[DefaultDir]=a\r\n[DirName]=-5\r\n[Editor]=b\r\n", "a", -5, "b"},
      {"further lines are ignored",
       "[DefaultDir]=a\r\n[DirName]=4\r\n[Editor]=b\r\nmore\r\nand more\r\n",
       "a", 4, "b"},
      {"one line only", "[DefaultDir]=a\r\n", "a", 3, "", true},
      {"lines shorter than their labels", "[Def\r\n[Dir\r\n[Ed\r\n", "", 3, "",
       true},
      {"LF line ends", "[DefaultDir]=a\n[DirName]=6\n[Editor]=b \n", "a", 6,
       "b "},
      {"Japanese path counted in characters",
       "[DefaultDir]=/ログ/会議室\r\n[DirName]=3\r\n[Editor]=z\r\n",
       "/ログ/会議室", 3, "<default>"},
      {"a non-ASCII label still ends at character 13",
       "［DefaultDir］=/x\r\n[DirName]=3\r\n[Editor]=e\r\n", "/x", 3, "e"},
  };
  for (const auto& c : cases) {
    // The same Settings serves all cases, so each read has to set every field. The case with one
    // line expects an empty editor although the case before it left "b".
    dir.Write("qdv.ini", testing::InSettingsFile(c.file));
    SettingsNotes notes;
    ASSERT_TRUE(ReadSettings(s, &error, &notes)) << c.what << ": " << error;
    EXPECT_EQ(s.DefaultDir, c.default_dir) << c.what;
    EXPECT_EQ(s.DirNameLength, c.length) << c.what;
    EXPECT_EQ(notes.NoDirNameLength, c.no_length) << c.what;
    EXPECT_FALSE(notes.OnlyStartRead) << c.what;
    // The marker "<default>" is replaced here, because the table cannot hold a command that
    // differs between systems.
    EXPECT_EQ(s.EditorCommand,
              c.editor == "<default>" ? DefaultEditor() : c.editor)
        << c.what;
  }
}

// Paths with Japanese names and blanks, and an editor command that ends with a blank, must survive
// the trip through the file unchanged.
TEST_F(SettingsTest, WrittenValuesReadBack) {
  s.DefaultDir = "/home/波野/ログ 置き場";
  s.DirNameLength = 7;
  s.EditorCommand = "/usr/bin/エディタ --new ";
  ASSERT_TRUE(WriteSettings(s, &error)) << error;
  // The three fields this test leaves alone are written too, with their defaults.
  EXPECT_EQ(FileText(),
            testing::InSettingsFile(
                "[DefaultDir]=/home/波野/ログ 置き場\r\n[DirName]=7\r\n"
                "[Editor]=/usr/bin/エディタ --new \r\n"
                "[Encoding]=shift_jis\r\n[Mime]=0\r\n[Html]=\r\n\r\n"));
  // Overwrites the fields so that the checks below cannot pass on values left in memory.
  s.DefaultDir = s.EditorCommand = "";
  s.DirNameLength = 0;
  ASSERT_TRUE(ReadSettings(s, &error)) << error;
  EXPECT_EQ(s.DefaultDir, "/home/波野/ログ 置き場");
  EXPECT_EQ(s.DirNameLength, 7);
  EXPECT_EQ(s.EditorCommand, "/usr/bin/エディタ --new ");
}

// After a reset the file holds the marker z while the fields hold what z stands for. A later write
// stores the fields, so "/windir" replaces z in the file, and from then on the file names a fixed
// folder.
TEST_F(SettingsTest, ResetWritesMarkersAndResolvesThem) {
  ASSERT_TRUE(ResetSettings(s, &error)) << error;
  EXPECT_EQ(FileText(),
            "[DefaultDir]=z\r\n[DirName]=3\r\n[Editor]=z\r\n"
            "[Encoding]=shift_jis\r\n[Mime]=0\r\n[Html]=\r\n\r\n");
  EXPECT_EQ(s.DefaultDir, "/windir");
  EXPECT_EQ(s.DirNameLength, 3);
  EXPECT_EQ(s.EditorCommand, DefaultEditor());
  ASSERT_TRUE(WriteSettings(s, &error)) << error;
  EXPECT_EQ(
      FileText(),
      "[DefaultDir]=/windir\r\n[DirName]=3\r\n[Editor]=" + DefaultEditor() +
          "\r\n[Encoding]=shift_jis\r\n[Mime]=0\r\n[Html]=\r\n\r\n");
}

// A missing file is no error: the read succeeds, resolves the defaults in memory and leaves a new
// file that holds the markers.
TEST_F(SettingsTest, AMissingFileGivesTheDefaultsAndIsWritten) {
  ASSERT_TRUE(ReadSettings(s, &error)) << error;
  EXPECT_EQ(s.DefaultDir, "/windir");
  EXPECT_EQ(s.DirNameLength, 3);
  EXPECT_EQ(FileText(),
            "[DefaultDir]=z\r\n[DirName]=3\r\n[Editor]=z\r\n"
            "[Encoding]=shift_jis\r\n[Mime]=0\r\n[Html]=\r\n\r\n");
}

TEST_F(SettingsTest, AnUnreadableFileKeepsDefaultsAndNamesTheFile) {
  // A folder under the file's name cannot be read as a file by any user, whereas permission bits
  // would not stop root.
  std::filesystem::create_directory(dir / "qdv.ini");
  EXPECT_FALSE(ReadSettings(s, &error));
  EXPECT_EQ(error.Problem, platform::FileProblem::kIsFolder);
  EXPECT_EQ(s.DefaultDir, "/windir");
  EXPECT_EQ(s.DirNameLength, 3);
}

TEST_F(SettingsTest, AFailedWriteKeepsTheValuesAndNamesTheFile) {
  // The parent folder does not exist, and the write is expected to fail instead of creating it.
  s.SettingsPath = dir / "missing-folder/qdv.ini";
  s.DirNameLength = 9;
  EXPECT_FALSE(WriteSettings(s, &error));
  EXPECT_EQ(error.Problem, platform::FileProblem::kSystem);
  EXPECT_FALSE(error.Text.empty());
  EXPECT_EQ(s.DirNameLength, 9);
}

// Each case sets up a fault, tries to write and lifts the fault again. The old file must then be
// unchanged to the byte, so new text may not go into it directly.
TEST_F(SettingsTest, AFailedWriteLeavesTheOldFileAsItWas) {
  const std::string old_text = "[DefaultDir]=/old\r\n[DirName]=4\r\n";
  // Declared outside the table because one function of a case opens it and another closes it.
  std::optional<std::ifstream> held;
  const struct {
    const char* what;
    std::function<bool()> fault;  // false: not possible here
    std::function<void()> undo;
  } cases[] = {
#ifdef _WIN32
      // An open of the file that does not share deleting, as an editor's
      // may be: the file cannot be replaced while it lasts.
      {"the file held open",
       [&] {
         held.emplace(testing::FsPath(dir / "qdv.ini"));
         return held->is_open();
       },
       [&] { held.reset(); }},
#endif
#ifndef _WIN32
      // A file-size limit smaller than the settings, as a full disk would
      // stop the write half-way.
      {"a file-size limit",
       [] {
         // Writing past the limit raises SIGXFSZ, which by default ends the process, so this has
         // to come before the limit is lowered.
         platform::KeepRunningPastFileSizeLimit();
         rlimit limit{};
         getrlimit(RLIMIT_FSIZE, &limit);
         // Only the soft limit is lowered; a process may raise that again up to the hard limit
         // without special rights. Twenty bytes end inside the first line: its label takes 13 and
         // the folder name set below is much longer than 7.
         limit.rlim_cur = 20;
         return setrlimit(RLIMIT_FSIZE, &limit) == 0;
       },
       [] {
         rlimit limit{};
         getrlimit(RLIMIT_FSIZE, &limit);
         limit.rlim_cur = limit.rlim_max;
         setrlimit(RLIMIT_FSIZE, &limit);
       }},
#endif
  };
  for (const auto& c : cases) {
    // Must come before the fault: the old text has 32 bytes and would itself exceed the limit of
    // 20.
    dir.Write("qdv.ini", old_text);
    s.DefaultDir = "/a/much/longer/folder/than/the/limit/allows";
    if (!c.fault()) {
      ADD_FAILURE() << c.what << ": cannot set up the fault";
      continue;
    }
    const bool written = WriteSettings(s, &error);
    // Lifted before any check, because the file-size limit holds for the whole process and could
    // also cut off a test report written to a file.
    c.undo();
    EXPECT_FALSE(written) << c.what;
    // Only kSystem has to bring a text; the other problems are told by their kind alone.
    EXPECT_TRUE(error.Problem != platform::FileProblem::kSystem ||
                !error.Text.empty())
        << c.what;
    EXPECT_EQ(FileText(), old_text) << c.what;
    // One file means qdv.ini alone: a temporary file left behind by the failed write would be
    // counted.
    EXPECT_EQ(testing::FilesUnder(dir.Path()).size(), 1u) << c.what;
  }
}

#ifndef _WIN32
// The link has to stay a link, and the new text has to arrive in the file it points to. Replacing
// qdv.ini itself would leave real.ini with "old".
TEST_F(SettingsTest, AWriteThroughALinkReplacesWhatItLeadsTo) {
  dir.Write("real.ini", "old");
  std::filesystem::create_symlink(testing::FsPath(dir / "real.ini"),
                                  testing::FsPath(dir / "qdv.ini"));
  s.DirNameLength = 7;
  ASSERT_TRUE(WriteSettings(s, &error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(testing::FsPath(dir / "qdv.ini")));
  const auto files = testing::FilesUnder(dir.Path());
  // Has to stop the test on failure, since at() below throws for a name that is not there.
  ASSERT_EQ(files.count("real.ini"), 1u);
  EXPECT_NE(files.at("real.ini").find("[DirName]=7\r\n"), std::string::npos);
  for (const auto& [name, bytes] : files)  // no temporary file is left
    EXPECT_FALSE(platform::IsTemporaryName(name)) << name;
}
#endif

TEST_F(SettingsTest, OnlyTheStartOfAHugeFileIsRead) {
  std::string text =
      "[DefaultDir]=/logs\r\n[DirName]=6\r\n[Editor]=vi \r\n"
      "[Encoding]=utf-8\r\n[Mime]=1\r\n";
  // Taken before the text grows, for the second read of a file with the same five lines.
  const std::string lines = text;
  // Fills the file up to 1 MiB (1,048,576 bytes) with x, which makes one very long sixth line. The
  // values before it must still be read.
  text.resize(1 << 20, 'x');
  dir.Write("qdv.ini", testing::InSettingsFile(text));
  SettingsNotes notes;
  ASSERT_TRUE(ReadSettings(s, &error, &notes)) << error;
  EXPECT_TRUE(notes.OnlyStartRead);
  EXPECT_EQ(s.DefaultDir, "/logs");
  EXPECT_EQ(s.DirNameLength, 6);
  EXPECT_EQ(s.Mime, MimeMode::kLogCodePage);
  // A file of the usual size gives no warning.
  dir.Write("qdv.ini", testing::InSettingsFile(lines));
  // The same notes are passed again, so the read has to clear the flag that the huge file set.
  ASSERT_TRUE(ReadSettings(s, &error, &notes)) << error;
  EXPECT_FALSE(notes.OnlyStartRead);
}

// Goes through the search in order: neither file, only the user's, then both. The file beside the
// program wins whenever it exists.
TEST_F(SettingsTest, FindingTheFileMakesNothing) {
  s.ProgramDir = dir / "bin";
  std::filesystem::create_directory(testing::FsPath(s.ProgramDir));
  const ScopedUserFolder user_folder(dir / "config");
  const std::string user =
      (dir / "config") + kSep + "plimber" + kSep + "qdv.ini";
  const std::string beside = (dir / "bin") + kSep + "qdv.ini";
  // Neither file: the place beside the program, not made.
  FindSettingsPath(s);
  EXPECT_EQ(s.SettingsPath, beside);
  // Only files are counted, not the empty "bin" folder, which is why the configuration folder
  // needs a check of its own.
  EXPECT_EQ(testing::FilesUnder(dir.Path()).size(), 0u);
  EXPECT_FALSE(platform::FileExists(dir / "config"));
  // The user's file when only that one is there; the one beside the
  // program when both are.
  std::filesystem::create_directories(
      testing::FsPath((dir / "config") + kSep + "plimber"));
  // An empty file is enough, since the choice depends on the file being there and not on its text.
  dir.Write("config/plimber/qdv.ini", "");
  FindSettingsPath(s);
  EXPECT_EQ(s.SettingsPath, user);
  dir.Write("bin/qdv.ini", "");
  FindSettingsPath(s);
  EXPECT_EQ(s.SettingsPath, beside);
}

// Relies on the name of the running test program, so renaming that target means changing the names
// here.
TEST_F(SettingsTest, LocateProgramFindsThisExecutable) {
  LocateProgram(s);
#ifdef _WIN32
  const std::string exe = "plimber_core_tests.exe";
#else
  const std::string exe = "plimber_core_tests";
#endif
  EXPECT_TRUE(
      std::filesystem::exists(testing::FsPath(s.ProgramDir + kSep + exe)))
      << s.ProgramDir;
  EXPECT_EQ(s.WindowsDir, platform::WindowsDirectory());
}

TEST_F(SettingsTest,
       SettingsLiveInTheUserFolderWhenTheProgramFolderIsNotWritable) {
  // The temporary folder can be written, so the settings go beside the program.
  s.ProgramDir = dir.Path();
  ChooseSettingsPath(s);
  EXPECT_EQ(s.SettingsPath, dir / "qdv.ini");

  s.ProgramDir = dir / "no-such-folder";
  {
    // The block ends the redirection right after the call, so the environment is restored even if
    // a check below fails.
    const ScopedUserFolder user_folder(dir / "config");
    ChooseSettingsPath(s);
  }
  EXPECT_EQ(s.SettingsPath,
            (dir / "config") + kSep + "plimber" + kSep + "qdv.ini");
  // Unlike FindSettingsPath, ChooseSettingsPath creates the user's folder, so that a write can
  // follow.
  EXPECT_TRUE(platform::IsFolder((dir / "config") + kSep + "plimber"));
}

TEST_F(SettingsTest, AnInstalledProgramKeepsItsSettingsInTheUserFolder) {
  // A "bin" folder that may be written, as /usr/bin by root.
  std::filesystem::create_directories(testing::FsPath(dir / "bin"));
  s.ProgramDir = dir / "bin";
  const ScopedUserFolder user_folder(dir / "config");
  ChooseSettingsPath(s);
#ifdef _WIN32
  // On Windows a folder named "bin" has no special meaning: it can be written, so it is used.
  EXPECT_EQ(s.SettingsPath, (dir / "bin") + kSep + "qdv.ini");
#else
  EXPECT_EQ(s.SettingsPath,
            (dir / "config") + kSep + "plimber" + kSep + "qdv.ini");
#endif
}

}  // namespace
}  // namespace plimber

namespace plimber {
namespace {

// Stricter than reading line two of the file: there "12abc" gives 12 and -5 is kept, while here
// "4x" and "-1" are refused. Blanks around the number and rounding half to even are allowed in
// both, so "2.5" gives 2 and "3.5" gives 4. 32768 is one more than int16_t holds.
TEST(ReadDirNameLengthTest, TakesAWholeNumberFromZeroToTheLongest) {
  const struct {
    const char* text;
    int16_t length;  // -1: no length a run can use
  } cases[] = {
      {"5", 5},         {" 4 ", 4},    {"2.5", 2},  {"3.5", 4},
      {"32767", 32767}, {"0", 0},      {"abc", -1}, {"", -1},
      {"-1", -1},       {"32768", -1}, {"1e3", -1}, {"4x", -1},
  };
  for (const auto& c : cases) {
    // No case expects 99, so a call that reports success without setting the length is caught.
    int16_t length = 99;
    const bool taken = ReadDirNameLength(c.text, &length);
    EXPECT_EQ(taken, c.length >= 0) << c.text;
    if (taken) {
      EXPECT_EQ(length, c.length) << c.text;
    }
  }
}

}  // namespace
}  // namespace plimber
