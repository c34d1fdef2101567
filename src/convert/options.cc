#include "convert/run_options.h"

#include "global/encodings.h"

namespace plimber {

void TakeConversionSettings(const Settings& settings, RunOptions* options) {
  options->DetectCodePage = settings.Encoding == kAutoEncoding;
  const CodePage* code_page = CodePageNamed(settings.Encoding);
  options->LogCodePage = code_page != nullptr ? code_page : &ShiftJis();
  options->Mime = settings.Mime;
  // The window's runs write the archive the settings name, and no other.
  std::erase_if(options->Outputs, [](const OutputSpec& spec) {
    return spec.Kind == OutputKind::kHtml;
  });
  if (!settings.HtmlFolder.empty())
    options->Outputs.push_back({OutputKind::kHtml, settings.HtmlFolder});
}

}  // namespace plimber
