#include "convert/run_options.h"

#include "global/encodings.h"

namespace plimber {

void TakeConversionSettings(const Settings& settings, RunOptions* options) {
  options->DetectCodePage = settings.Encoding == kAutoEncoding;
  const CodePage* code_page = CodePageNamed(settings.Encoding);
  options->LogCodePage = code_page != nullptr ? code_page : &ShiftJis();
  options->Mime = settings.Mime;
}

}  // namespace plimber
