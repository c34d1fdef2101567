#include "convert/options.h"

#include <gtest/gtest.h>

#include <string>

namespace plimber {
namespace {

TEST(ConversionOptionsTest, TakeConversionSettingsSetsTheOptions) {
  const struct {
    std::string encoding;
    bool mime;
    const CodePage* code_page;
    bool detect;
  } cases[] = {
      {"shift_jis", false, &ShiftJis(), false},
      {"euc-jp", true, &EucJp(), false},
      {"utf-8", false, &Utf8(), false},
      {"auto", true, &ShiftJis(), true},
  };
  for (const auto& c : cases) {
    Settings settings;
    settings.Encoding = c.encoding;
    settings.Mime = c.mime;
    ConversionOptions options;
    // Whatever a run before left: every field is taken.
    options.LogCodePage = &EucJp();
    options.DetectCodePage = !c.detect;
    options.Mime = !c.mime;
    TakeConversionSettings(settings, &options);
    EXPECT_EQ(options.LogCodePage, c.code_page) << c.encoding;
    EXPECT_EQ(options.DetectCodePage, c.detect) << c.encoding;
    EXPECT_EQ(options.Mime, c.mime) << c.encoding;
  }
}

}  // namespace
}  // namespace plimber
