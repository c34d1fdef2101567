// One mbox file of a run's messages, for importing into a mail reader: each
// message after a "From " line, with mboxrd quoting of the message's own
// lines that begin with "From " (after any number of ">").
#ifndef PLIMBER_CONVERT_MBOX_H_
#define PLIMBER_CONVERT_MBOX_H_

#include <string>
#include <string_view>

#include "global/program.h"

namespace plimber {

// Appends the "From " line of the message (the sender's address and the
// message's date, as far as the log gives them) and the composed message,
// quoted, to *mbox. The message keeps its CR LF line ends.
void AppendMboxMessage(const MessageFields& fields,
                       std::string_view mail_domain, std::string_view message,
                       std::string* mbox);

// Writes p.Mbox to Options.MboxPath, replacing the file only once the whole
// text is written (through a temporary file beside it), and empties p.Mbox.
// Returns false, with the path and the reason in *error, when it cannot be
// written; an earlier file of that name then stays as it was.
bool WriteMbox(Program& p, std::string* error);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MBOX_H_
