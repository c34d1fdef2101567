// A Maildir that takes a run's messages, for mail readers that open
// folders: each message written into tmp/ under a name no other delivery
// has, then moved into new/, so that a reader never sees half a message.
// Messages are delivered in list order (ordered_sink.h).
#ifndef PLIMBER_CONVERT_MAILDIR_H_
#define PLIMBER_CONVERT_MAILDIR_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "convert/ordered_sink.h"

namespace plimber {

class MaildirSink : public OrderedSink {
 public:
  // Lines end in `line_end`.
  MaildirSink(std::string path, std::string_view line_end);

  // Makes the Maildir, and those of its folders tmp/, new/ and cur/ that
  // are missing. On failure the run goes on without it.
  void Start(std::vector<Failure>* failures) override;
  // Every message is in new/ once delivered: nothing is left to do.
  void Finish(bool, std::vector<Failure>*) override {}

 protected:
  bool Open() const override { return open_; }
  // Delivers the message into new/. A failed delivery leaves nothing in
  // tmp/ or new/ and ends the Maildir's part in the run; the messages
  // delivered before it stay.
  void Write(const MessageFields& fields, std::string_view message,
             std::vector<Failure>* failures) override;

 private:
  // The next name no file of tmp/ or new/ has.
  std::string NextName();
  void Fail(Failure failure, std::vector<Failure>* failures);

  const std::string path_;
  const std::string line_end_;
  bool open_ = false;
  // What every name of this run begins and ends with, around its count.
  std::string name_start_, name_end_;
  size_t count_ = 0;
  std::string text_, tmp_path_, new_path_;  // reused from message to message
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MAILDIR_H_
