// One mbox file of a run's messages, for importing into a mail reader: each
// message after a "From " line, with mboxrd quoting of the message's own
// lines that begin with "From " (after any number of ">").
#ifndef PLIMBER_CONVERT_MBOX_H_
#define PLIMBER_CONVERT_MBOX_H_

#include <string>
#include <string_view>
#include <vector>

#include "convert/message_fields.h"
#include "convert/ordered_sink.h"
#include "platform/file.h"

namespace plimber {

// Appends the "From " line of the composed message whose header is `head`
// (the address and date its own From and Date fields give, as far as they
// give them), ended by `line_end`, to *out.
void AppendFromLine(std::string_view head, std::string_view line_end,
                    std::string* out);

// Appends the "From " line and the message, quoted, to *mbox, each line
// ended by `line_end` instead of CR LF.
void AppendMboxMessage(std::string_view line_end, std::string_view message,
                       std::string* mbox);

// The mbox file of one run, written as the messages come, in list order
// (ordered_sink.h): into a temporary file of the run's own beside it
// (platform::OutputFile), which is moved over the mbox file only once it is
// complete; of runs that write one mbox file at once, the last to finish
// leaves its file. What a log converted early keeps past what it keeps in
// memory waits in spill files beside it too. When the mbox file is a
// symbolic link, the link stays and the file it leads to is replaced. After
// any failure an earlier file of that name stays as it was, no temporary
// file is left, and the run goes on without an mbox file.
class MboxSink : public OrderedSink {
 public:
  // Lines end in `line_end`.
  MboxSink(std::string path, std::string_view line_end);

  // Opens the temporary file.
  void Start(std::vector<Failure>* failures) override;
  // Moves the temporary file over the mbox file; or, without `commit`,
  // removes it.
  void Finish(bool commit, std::vector<Failure>* failures) override;

 protected:
  void Format(const OutgoingMessage& message, std::string* scratch,
              platform::PieceTaker& out) const override;
  void Write(std::string_view bytes, std::vector<Failure>* failures) override;
  void Write(platform::SpillFile& spill,
             std::vector<Failure>* failures) override;
  bool MakeSpill(platform::SpillFile* spill,
                 std::vector<Failure>* failures) override;
  void Fail(Reason why, const platform::FileError& error,
            std::vector<Failure>* failures) override;

 private:
  const std::string path_;
  const std::string line_end_;
  platform::OutputFile file_;
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MBOX_H_
