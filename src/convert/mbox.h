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

// Opens the mbox file of a run when Options.MboxPath is set: a partial file
// beside it, which takes the messages as they are written. When it cannot
// be made the failure is recorded and the run goes on without it.
void StartMbox(Program& p);

// Adds the message just written (Fields and Composed) to the mbox file of
// the run, if one is being written. A failed write, or too little memory
// for the message, is recorded and ends the mbox file; the run goes on
// without it.
void AddToMbox(Program& p);

// Writes what is left and moves the partial file over Options.MboxPath, so
// that the file is replaced only once it is complete. After any failure an
// earlier file of that name stays as it was and no partial file is left.
void FinishMbox(Program& p);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MBOX_H_
