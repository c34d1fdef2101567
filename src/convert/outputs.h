// The kinds of output a run can write besides the .eml folders, and how
// each is made. A new kind is a sink of its own (message_sink.h), a row
// here, and an option that asks for it.
#ifndef PLIMBER_CONVERT_OUTPUTS_H_
#define PLIMBER_CONVERT_OUTPUTS_H_

#include <memory>
#include <string>
#include <string_view>

#include "convert/failure.h"
#include "platform/file.h"

namespace plimber {

class MessageSink;
struct RunOptions;

// What each kind is called in failures and reports (Failure::Output,
// OutputReport::Kind).
inline constexpr std::string_view kMboxKind = "mbox";
inline constexpr std::string_view kMaildirKind = "maildir";
inline constexpr std::string_view kHtmlKind = "html";

enum class OutputKind { kMbox, kMaildir, kHtml };

// One output a run is asked for: its kind and where it goes.
struct OutputSpec {
  OutputKind Kind = OutputKind::kMbox;
  std::string Path;
};

std::string_view OutputKindName(OutputKind kind);

// The sink of `spec`, for a run with `options`; not started yet.
std::unique_ptr<MessageSink> MakeOutput(const OutputSpec& spec,
                                        const RunOptions& options);

// The failure of output `kind` at `path`, for the file error `error`.
Failure OutputFailure(std::string_view kind, std::string_view path,
                      const platform::FileError& error);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_OUTPUTS_H_
