// The fourth, fifth and sixth lines of the settings file: the logs' code
// page, the MIME layout and the folder of the HTML archive.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "global/settings.h"
#include "testing/sjis.h"
#include "testing/temp_folder.h"

namespace plimber {
namespace {

// One settings file and the two values a read of it must give. `what` names the case in a failure
// message.
struct LinesCase {
  const char* what;
  std::string file;
  std::string encoding;
  MimeMode mime;
};

// Each case puts its own text after the same three lines, so a slip in counting lines would also
// show in the three older values. A label is skipped by its length: "[Encoding]=" has 11
// characters, so the eleven x's are cut off and "utf-8" is left.
TEST(SettingsLinesTest, ReadsEncodingAndMimeByPosition) {
  const std::string first_three =
      "[DefaultDir]=/data\r\n[DirName]=5\r\n[Editor]=vi \r\n";
  // Where the fourth line is empty, the code page falls back to shift_jis while [Mime] still
  // stands on line five. " 2.5x" counts as 2 and gives kUtf8; " 3.5x" is neither 0 nor 2 and so
  // gives kLogCodePage.
  const LinesCase cases[] = {
      {"three lines, as older versions write them", first_three, "shift_jis",
       MimeMode::kOff},
      {"three lines and the closing empty line", first_three + "\r\n",
       "shift_jis", MimeMode::kOff},
      {"auto and MIME", first_three + "[Encoding]=auto\r\n[Mime]=1\r\n\r\n",
       "auto", MimeMode::kLogCodePage},
      {"euc-jp", first_three + "[Encoding]=euc-jp\r\n[Mime]=0\r\n", "euc-jp",
       MimeMode::kOff},
      {"labels are not compared", first_three + "xxxxxxxxxxxutf-8\r\nyyyyyyy 1",
       "utf-8", MimeMode::kLogCodePage},
      {"an unknown code page gives the default",
       first_three + "[Encoding]=latin-1\r\n", "shift_jis", MimeMode::kOff},
      {"names are exact", first_three + "[Encoding]=EUC-JP\r\n", "shift_jis",
       MimeMode::kOff},
      {"Mime by the lenient number rule", first_three + "\r\n[Mime]= 3.5x\r\n",
       "shift_jis", MimeMode::kLogCodePage},
      {"2 for UTF-8", first_three + "\r\n[Mime]=2\r\n", "shift_jis",
       MimeMode::kUtf8},
      {"2 by the lenient number rule", first_three + "\r\n[Mime]= 2.5x\r\n",
       "shift_jis", MimeMode::kUtf8},
      {"any other number is MIME", first_three + "\r\n[Mime]=7\r\n",
       "shift_jis", MimeMode::kLogCodePage},
      {"Mime without digits is 0", first_three + "\r\n[Mime]=on\r\n",
       "shift_jis", MimeMode::kOff},
  };
  for (const auto& c : cases) {
    // The folder and the Settings are new for each case, so a value left over from one case cannot
    // pass for one read in the next.
    testing::TempFolder dir;
    Settings s;
    s.SettingsPath = dir / "qdv.ini";
    dir.Write("qdv.ini", c.file);
    platform::FileError error;
    ASSERT_TRUE(ReadSettings(s, &error)) << error;
    EXPECT_EQ(s.Encoding, c.encoding) << c.what;
    EXPECT_EQ(s.Mime, c.mime) << c.what;
    // The first three lines read as before.
    EXPECT_EQ(s.DefaultDir, "/data") << c.what;
    EXPECT_EQ(s.DirNameLength, 5) << c.what;
    EXPECT_EQ(s.EditorCommand, "vi ") << c.what;
  }
}

TEST(SettingsLinesTest, WritesSixLinesThatReadBack) {
  testing::TempFolder dir;
  Settings s;
  s.SettingsPath = dir / "qdv.ini";
  s.DefaultDir = "/logs/日記";
  s.DirNameLength = 4;
  s.EditorCommand = "xdg-open ";
  s.Encoding = "utf-8";
  s.Mime = MimeMode::kUtf8;
  s.HtmlFolder = "/srv/日記";
  platform::FileError error;
  ASSERT_TRUE(WriteSettings(s, &error)) << error;
  // Compared as bytes, so that the CR LF line ends and the closing empty line are checked too.
  EXPECT_EQ(testing::ReadFileBytes(s.SettingsPath),
            testing::InSettingsFile(
                "[DefaultDir]=/logs/日記\r\n[DirName]=4\r\n"
                "[Editor]=xdg-open \r\n[Encoding]=utf-8\r\n[Mime]=2\r\n"
                "[Html]=/srv/日記\r\n\r\n"));
  // Clears the written values, so that those expected below can only come from the file. This also
  // clears the path, which has to be set again before reading.
  s = Settings{};
  s.SettingsPath = dir / "qdv.ini";
  ASSERT_TRUE(ReadSettings(s, &error)) << error;
  EXPECT_EQ(s.DefaultDir, "/logs/日記");
  EXPECT_EQ(s.EditorCommand, "xdg-open ");
  EXPECT_EQ(s.Encoding, "utf-8");
  EXPECT_EQ(s.Mime, MimeMode::kUtf8);
  EXPECT_EQ(s.HtmlFolder, "/srv/日記");

  // Starts from values that differ from the defaults, so both the file and the fields in memory
  // must change: utf-8 to shift_jis, 2 to 0, and the folder to nothing.
  ASSERT_TRUE(ResetSettings(s, &error)) << error;
  EXPECT_EQ(testing::ReadFileBytes(s.SettingsPath),
            "[DefaultDir]=z\r\n[DirName]=3\r\n[Editor]=z\r\n"
            "[Encoding]=shift_jis\r\n[Mime]=0\r\n[Html]=\r\n\r\n");
  EXPECT_EQ(s.Encoding, "shift_jis");
  EXPECT_EQ(s.Mime, MimeMode::kOff);
  EXPECT_EQ(s.HtmlFolder, "");
}

// Nothing is trimmed or resolved: the blank after "/srv/site" stays and "../a b" stays relative.
// "[Html]=" has seven characters, as many as the x's that stand in for it. A missing sixth line
// and an empty value both give an empty folder.
TEST(SettingsLinesTest, TheArchiveFolderIsTheSixthLineAsItStands) {
  const std::string first_five =
      "[DefaultDir]=/data\r\n[DirName]=5\r\n[Editor]=vi \r\n"
      "[Encoding]=utf-8\r\n[Mime]=2\r\n";
  const std::pair<std::string, std::string> cases[] = {
      {first_five, ""},
      {first_five + "[Html]=\r\n\r\n", ""},
      {first_five + "[Html]=/srv/site \r\n", "/srv/site "},
      {first_five + "xxxxxxx../a b\r\n", "../a b"},
  };
  for (const auto& [file, folder] : cases) {
    testing::TempFolder dir;
    Settings s;
    s.SettingsPath = dir / "qdv.ini";
    dir.Write("qdv.ini", file);
    platform::FileError error;
    ASSERT_TRUE(ReadSettings(s, &error)) << error;
    EXPECT_EQ(s.HtmlFolder, folder) << file;
    EXPECT_EQ(s.Mime, MimeMode::kUtf8) << file;
  }
}

}  // namespace
}  // namespace plimber
