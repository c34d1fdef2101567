/*
 * Checks both splitters on every system, since neither depends on the platform, and then the
 * quoting under the rules of the system that runs the tests. The splitters are driven by tables of
 * a command and its expected words; the quoting is tested by splitting its result again.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plimber::platform {
namespace {

using Words = std::vector<std::string>;

struct SplitCase {
  const char* command;
  Words words;
};

// GoogleTest finds this through the argument's namespace and shows the command for a failed case
// instead of the raw bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.command; }

class PosixSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(PosixSplitTest, SplitsWithoutExpanding) {
  Words words;
  std::string error;
  ASSERT_TRUE(SplitPosixCommand(GetParam().command, &words, &error)) << error;
  EXPECT_EQ(words, GetParam().words);
}

// The literals carry C++ escapes on top of the shell's. The text with the most backslashes reads
// ed "a\"b\$c\\d\e" and gives a"b$c\d\e: only the last backslash stays, because e is not a
// character it can escape. In 'it'\''s' three pieces without blanks between them form one word.
INSTANTIATE_TEST_SUITE_P(
    Cases, PosixSplitTest,
    ::testing::Values(
        SplitCase{"", {}}, SplitCase{"   ", {}},
        SplitCase{"xdg-open ", {"xdg-open"}},
        SplitCase{"  gedit\t--new-window  ", {"gedit", "--new-window"}},
        SplitCase{"'/opt/My Editor/ed' -w", {"/opt/My Editor/ed", "-w"}},
        SplitCase{"\"/opt/My Editor/ed\"", {"/opt/My Editor/ed"}},
        SplitCase{"a\\ b c", {"a b", "c"}},
        SplitCase{"ed $HOME ~/x *.log `date` $(id) ;|&>",
                  {"ed", "$HOME", "~/x", "*.log", "`date`", "$(id)", ";|&>"}},
        SplitCase{"ed \"a\\\"b\\$c\\\\d\\e\"", {"ed", "a\"b$c\\d\\e"}},
        SplitCase{"ed 'it'\\''s'", {"ed", "it's"}},
        SplitCase{"ed ''", {"ed", ""}},
        SplitCase{"/usr/bin/エディタ 日本語",
                  {"/usr/bin/エディタ", "日本語"}}));

// One command for each reason to refuse; the error must be filled in as well.
TEST(PosixSplit, RefusesUnclosedQuotesAndTrailingBackslash) {
  for (const char* command : {"ed 'open", "ed \"open", "ed \\"}) {
    Words words;
    std::string error;
    EXPECT_FALSE(SplitPosixCommand(command, &words, &error)) << command;
    EXPECT_FALSE(error.empty()) << command;
  }
}

class WindowsSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(WindowsSplitTest, FollowsTheRuntimeRules) {
  Words words;
  std::string error;
  ASSERT_TRUE(SplitWindowsCommand(GetParam().command, &words, &error));
  EXPECT_EQ(words, GetParam().words);
}

// The same backslashes mean different things by place. In a\\\\b, written here for a\\b, no quote
// follows and both stay; in a\\"b c" a quote follows, so they halve to one and the quote opens a
// part that holds the blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsSplitTest,
    ::testing::Values(
        SplitCase{"", {}},
        SplitCase{"C:\\WINDOWS\\write.exe ", {"C:\\WINDOWS\\write.exe"}},
        SplitCase{"\"C:\\Program Files\\Ed\\ed.exe\" /n",
                  {"C:\\Program Files\\Ed\\ed.exe", "/n"}},
        // Backslashes in the program name never escape.
        SplitCase{"C:\\dir\\\"x y\" z", {"C:\\dir\\x y", "z"}},
        SplitCase{"ed a\\\\b \"c d\"", {"ed", "a\\\\b", "c d"}},
        SplitCase{"ed a\\\"b", {"ed", "a\"b"}},
        SplitCase{"ed a\\\\\"b c\"", {"ed", "a\\b c"}},
        SplitCase{"ed \"a\"\"b\"", {"ed", "a\"b"}},
        SplitCase{"ed %PATH% & del *", {"ed", "%PATH%", "&", "del", "*"}}));

TEST(QuoteForCommand, GivesThePathBackAsOneWord) {
#ifdef _WIN32
  const char* paths[] = {"C:\\bin\\ed.exe", "C:\\My Apps\\ed.exe",
                         "C:\\日本語 エディタ\\ed.exe"};
#else
  // Each special path would come apart or change without quotes, at a blank, a quote or a
  // backslash.
  const char* paths[] = {"/home/u/bin/ed", "/home/u/My Apps/ed",
                         "/tmp/it's \"here\"", "/tmp/a\\b $x;y",
                         "/tmp/日本語 エディタ"};
#endif
  for (const char* path : paths) {
    // The blank at the end, as in "xdg-open ", must not add an empty word.
    const std::string command = QuoteForCommand(path) + " ";
    Words words;
    std::string error;
    ASSERT_TRUE(SplitCommand(command, &words, &error)) << command;
    EXPECT_EQ(words, Words{path}) << command;
  }
}

// The round trip above would also pass if every path were quoted, so this pins the plain form.
TEST(QuoteForCommand, LeavesAPlainPathAsItIs) {
  EXPECT_EQ(QuoteForCommand("/home/u/bin/ed-2.1"), "/home/u/bin/ed-2.1");
}

}  // namespace
}  // namespace plimber::platform
