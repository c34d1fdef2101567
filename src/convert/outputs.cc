/*
 * Makes the sink for each output a run is asked for. The kKinds table ties a kind to its name and
 * its maker, so MakeOutput and OutputKindName both go through RowOf and need no cases of their
 * own.
 */
#include "convert/outputs.h"

#include "convert/html_archive.h"
#include "convert/maildir.h"
#include "convert/mbox.h"
#include "convert/run_options.h"

namespace plimber {
namespace {

std::unique_ptr<MessageSink> MakeMbox(const OutputSpec& spec,
                                      const RunOptions& options) {
  return std::make_unique<MboxSink>(spec.Path, options.MailboxLineEnd);
}

std::unique_ptr<MessageSink> MakeMaildir(const OutputSpec& spec,
                                         const RunOptions& options) {
  return std::make_unique<MaildirSink>(spec.Path, options.MailboxLineEnd);
}

// Takes the options only to fit the Make pointer of KindRow; the archive is given just its path.
std::unique_ptr<MessageSink> MakeHtml(const OutputSpec& spec,
                                      const RunOptions&) {
  return std::make_unique<html::HtmlArchive>(spec.Path);
}

struct KindRow {
  OutputKind Kind;
  std::string_view Name;
  std::unique_ptr<MessageSink> (*Make)(const OutputSpec&, const RunOptions&);
};

constexpr KindRow kKinds[] = {
    {OutputKind::kMbox, kMboxKind, MakeMbox},
    {OutputKind::kMaildir, kMaildirKind, MakeMaildir},
    {OutputKind::kHtml, kHtmlKind, MakeHtml},
};

const KindRow& RowOf(OutputKind kind) {
  for (const KindRow& row : kKinds)
    if (row.Kind == kind) return row;
  // A kind without a row gets the first one, mbox, so a new OutputKind needs its row in kKinds to
  // get its own sink.
  return kKinds[0];
}

}  // namespace

std::string_view OutputKindName(OutputKind kind) { return RowOf(kind).Name; }

std::unique_ptr<MessageSink> MakeOutput(const OutputSpec& spec,
                                        const RunOptions& options) {
  return RowOf(spec.Kind).Make(spec, options);
}

Failure OutputFailure(std::string_view kind, std::string_view path,
                      const platform::FileError& error) {
  Failure failure = FileFailure(Step::kWritingOutput, path, error);
  // FileFailure is not told the kind, so it is filled in here.
  failure.Output = kind;
  return failure;
}

}  // namespace plimber
