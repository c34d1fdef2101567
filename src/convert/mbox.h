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

// Appends the "From " line of the composed message (the address and date
// its own From and Date fields give, as far as they give them) and the
// message, quoted, to *mbox, each line ended by `line_end` instead of CR LF.
void AppendMboxMessage(std::string_view line_end, std::string_view message,
                       std::string* mbox);

// The mbox file of one run, written as the messages come: into a partial
// file beside it, which is moved over the mbox file only once it is
// complete. After any failure an earlier file of that name stays as it was,
// no partial file is left, and the run goes on without an mbox file.
class MboxWriter : public MessageSink {
 public:
  // Lines end in `line_end`. Each failure is added to *failures, which must
  // outlive the writer.
  MboxWriter(std::string_view line_end, std::vector<Failure>* failures);

  // Opens the partial file of `path`.
  void Start(const std::string& path);
  bool IsOpen() const { return file_.IsOpen(); }

  // Appends the message, when the file is open. A failed write, or too
  // little memory for the message, ends the mbox file.
  void Add(const MessageFields& fields, std::string_view message) override;

  // Writes what is left and moves the partial file over the mbox file.
  void Finish();

 private:
  void WritePending();
  void Fail(std::string_view reason);

  std::string line_end_;
  std::vector<Failure>* failures_;
  std::string path_;
  platform::OutputFile file_;
  std::string pending_;  // the text on its way to the file
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MBOX_H_
