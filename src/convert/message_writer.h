// Writing the messages of a loaded log: confirming the flagged headers,
// reading each confirmed message's fields and body, composing it and handing
// it to the log's outputs, its .eml folder first.
#ifndef PLIMBER_CONVERT_MESSAGE_WRITER_H_
#define PLIMBER_CONVERT_MESSAGE_WRITER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/eml_folder.h"
#include "convert/failure.h"
#include "convert/log_buffer.h"
#include "convert/message_sink.h"
#include "convert/run_result.h"
#include "convert/workspace.h"

namespace plimber {

// Where the messages of a log go: its .eml folder, which names each message
// and tells a repeat, then the log's parts of the run's other outputs, which
// take each message the folder took as new.
struct LogOutputs {
  EmlFolder& Eml;
  std::vector<std::unique_ptr<LogSink>>& Others;
};

// Keeps the flag of a header line only when the line after it holds both
// ':' and '/', then walks the confirmed headers and hands each message to
// `outputs`. A message file that cannot be written fails the log; every
// other message is still written. Counts into `report`; failures go to
// *failures.
// REQUIRES: work holds a log as LoadLog left it; `folder` exists
// (MakeOutputFolder), and outputs.Eml writes into it.
void WriteMessages(const LogJob& job, std::string_view folder,
                   LogOutputs& outputs, Workspace& work, LogReport& report,
                   std::vector<Failure>* failures);

// Sets *body to the lines after `date_line` up to the next confirmed header
// or the end of the log, each followed by CR LF: the log's own bytes where
// they are just that (lines one after another, each ended by CR LF, none
// folded), else a copy made in *copy. Returns the last line taken
// (`date_line` when the body is empty).
size_t CollectBody(const LogBuffer& log, size_t date_line, std::string* copy,
                   std::string_view* body);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MESSAGE_WRITER_H_
