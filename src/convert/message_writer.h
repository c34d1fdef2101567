// Writing the messages of a loaded log: confirming the flagged headers and
// writing one message file per confirmed header into Run.OutputFolder.
#ifndef PLIMBER_CONVERT_MESSAGE_WRITER_H_
#define PLIMBER_CONVERT_MESSAGE_WRITER_H_

#include <string>
#include <string_view>

#include "global/program.h"

namespace plimber {

// Keeps the flag of a header line only when the line after it holds both
// ':' and '/', then walks the confirmed headers and writes each message.
// A message file that cannot be written is recorded and the log reported as
// failed; every other message is still written.
void WriteMessages(Program& p);

// With the cursor on the date line: gathers the lines up to the next
// confirmed header or the end of the log into Fields.Body, each followed by
// CR LF, and leaves the cursor on the last line taken (the date line when
// the body is empty).
void CollectBody(Program& p);

// Composes the message from Fields into p.Composed and writes it to
// Run.EmlPath, which it sets to OutputFolder + separator + file name. A
// message never replaces one that this run wrote: when the name is taken
// and the file holds other bytes, the message goes to the next name the
// run has not taken, NNNNN-2.eml, NNNNN-3.eml and so on (with MIME its
// Message-Id carries the same suffix); when the file holds the very same
// bytes, nothing is written. Both count as a repeated number. After the
// run has left a folder and come back to it, every file there is taken for
// one of its own (WrittenFiles::Forgotten). Returns false, with the log
// recorded as failed, when the file cannot be written.
bool WriteEml(Program& p);

// Composes the message text of Fields, the closing CR LF included.
void ComposeMessage(const MessageFields& fields, std::string_view mail_domain,
                    std::string* out);

// Composes the message text of Fields for today's mail readers: From names
// and Subjects outside ASCII as encoded words in the code page's charset,
// the Message-Id and References unique across logs as
// <NUMBER.FOLDER@mail_domain> (References left out without a reply), the
// Date left out when the log gives no real date and time, and the MIME
// fields of 8-bit text in the code page. The Message-Id's number carries
// `number_suffix` ("-2" for the second message of that number). The body
// is as ComposeMessage writes it.
void ComposeMimeMessage(const MessageFields& fields, const CodePage& code_page,
                        std::string_view mail_domain,
                        std::string_view folder_name,
                        std::string_view number_suffix, std::string* out);

// The file name for a message number: each character that a file name
// cannot hold, or that is not printable ASCII, becomes '_'; then `suffix`
// and ".eml".
std::string EmlFileName(const CodePage& code_page,
                        std::string_view message_number,
                        std::string_view suffix = "");

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MESSAGE_WRITER_H_
