// One mbox file of a run's messages, for importing into a mail reader: each
// message after a "From " line, with mboxrd quoting of the message's own
// lines that begin with "From " (after any number of ">").
#ifndef PLIMBER_CONVERT_MBOX_H_
#define PLIMBER_CONVERT_MBOX_H_

#include <string>
#include <string_view>
#include <vector>

#include "convert/message_sink.h"
#include "global/records.h"
#include "platform/file.h"

namespace plimber {

// Appends the "From " line of the message (the sender's address and the
// message's date, as far as the log gives them) and the composed message,
// quoted, to *mbox, each line ended by `line_end` instead of CR LF.
void AppendMboxMessage(const MessageFields& fields,
                       std::string_view mail_domain, std::string_view line_end,
                       std::string_view message, std::string* mbox);

// The mbox file of one run, written as the messages come: into a temporary
// file of the run's own beside it (platform::OutputFile), which is moved
// over the mbox file only once it is complete; of runs that write one mbox
// file at once, the last to finish leaves its file. When the mbox file is a
// symbolic link, the link stays and the file it leads to is replaced. After
// any failure an earlier file of that name stays as it was, no temporary
// file is left, and the run goes on without an mbox file.
class MboxWriter : public MessageSink {
 public:
  // Lines end in `line_end`. Each failure is added to *failures, which must
  // outlive the writer.
  MboxWriter(std::string_view mail_domain, std::string_view line_end,
             std::vector<Failure>* failures);

  // Opens the temporary file of `path`.
  void Start(const std::string& path);
  bool IsOpen() const { return file_.IsOpen(); }

  // Appends the message, when the file is open. A failed write, or too
  // little memory for the message, ends the mbox file.
  void Add(const MessageFields& fields, std::string_view message) override;

  // Writes what is left and moves the temporary file over the mbox file.
  void Finish();

 private:
  void WritePending();
  void Fail(std::string_view reason);

  std::string mail_domain_;
  std::string line_end_;
  std::vector<Failure>* failures_;
  std::string path_;
  platform::OutputFile file_;
  std::string pending_;  // the text on its way to the file
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MBOX_H_
