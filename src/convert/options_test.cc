/*
 * Checks that TakeConversionSettings carries the encoding and MIME mode of the settings into a
 * run's options, including "auto", which turns detection on and leaves Shift_JIS as the code page.
 */
#include "convert/run_options.h"

#include <gtest/gtest.h>

#include <string>

namespace plimber {
namespace {

TEST(RunOptionsTest, TakeConversionSettingsSetsTheOptions) {
  const struct {
    std::string encoding;
    MimeMode mime;
    const CodePage* code_page;
    bool detect;
  } cases[] = {
      {"shift_jis", MimeMode::kOff, &ShiftJis(), false},
      {"euc-jp", MimeMode::kLogCodePage, &EucJp(), false},
      {"utf-8", MimeMode::kOff, &Utf8(), false},
      {"auto", MimeMode::kUtf8, &ShiftJis(), true},
  };
  for (const auto& c : cases) {
    Settings settings;
    settings.Encoding = c.encoding;
    settings.Mime = c.mime;
    RunOptions options;
    // Whatever was there before: every field is taken.
    options.LogCodePage = &EucJp();
    // Detection and Mime start out different from what the row expects, so a field left untouched
    // fails its check: for kOff, Mime starts as kUtf8.
    options.DetectCodePage = !c.detect;
    options.Mime = c.mime == MimeMode::kOff ? MimeMode::kUtf8 : MimeMode::kOff;
    TakeConversionSettings(settings, &options);
    EXPECT_EQ(options.LogCodePage, c.code_page) << c.encoding;
    EXPECT_EQ(options.DetectCodePage, c.detect) << c.encoding;
    EXPECT_EQ(options.Mime, c.mime) << c.encoding;
  }
}

}  // namespace
}  // namespace plimber
