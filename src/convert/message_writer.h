// Writing the messages of a loaded log: confirming the flagged headers and
// writing one message file per confirmed header into the log's output
// folder, with a copy of each to the run's other sinks.
#ifndef PLIMBER_CONVERT_MESSAGE_WRITER_H_
#define PLIMBER_CONVERT_MESSAGE_WRITER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "convert/code_page.h"
#include "convert/message_composer.h"
#include "convert/workspace.h"
#include "global/records.h"

namespace plimber {

// Keeps the flag of a header line only when the line after it holds both
// ':' and '/', then walks the confirmed headers and writes each message
// (WriteEml). A message file that cannot be written is recorded and the log
// reported as failed; every other message is still written.
// REQUIRES: work holds a log as LoadLog left it; `folder` exists
// (MakeOutputFolder), and context.Written holds its names.
void WriteMessages(const LogContext& context, std::string_view folder,
                   Workspace& work, LogReport& report);

// Gathers the lines after `date_line` up to the next confirmed header or the
// end of the log into *body, each followed by CR LF. Returns the last line
// taken (`date_line` when the body is empty).
size_t CollectBody(const LogBuffer& log, size_t date_line, std::string* body);

// Composes the message of work.Fields and writes it into `folder`, under the
// file name of its number. A message never replaces one that this run
// wrote: when the name is taken and the file holds other bytes, the message
// goes to the next name the run has not taken, NNNNN-2.eml, NNNNN-3.eml and
// so on (with MIME its Message-Id carries the same suffix); when the file
// holds the very same bytes, nothing is written. Both count as a repeated
// number. After the run has left a folder and come back to it, every file
// there is taken for one of its own (WrittenFiles::Forgotten). A message in
// a new file also goes to each of context.Copies. Returns false, with the
// log failed, when the file cannot be written.
// REQUIRES: as WriteMessages, and work.Fields filled by ParseHeaderLine,
// ParseDateLine and CollectBody.
bool WriteEml(const LogContext& context, std::string_view folder,
              Workspace& work, LogReport& report);

// The file name for a message number: each character that a file name
// cannot hold, or that is not printable ASCII, becomes '_'; then `suffix`
// and ".eml".
std::string EmlFileName(const CodePage& code_page,
                        std::string_view message_number,
                        std::string_view suffix = "");

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MESSAGE_WRITER_H_
