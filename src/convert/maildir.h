// A Maildir that takes a run's messages, for mail readers that open
// folders: each message written into tmp/ under a name no other delivery
// has, then moved into new/, so that a reader never sees half a message.
#ifndef PLIMBER_CONVERT_MAILDIR_H_
#define PLIMBER_CONVERT_MAILDIR_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "convert/message_sink.h"
#include "global/records.h"

namespace plimber {

class MaildirWriter : public MessageSink {
 public:
  // Lines end in `line_end`. Each failure is added to *failures, which must
  // outlive the writer.
  MaildirWriter(std::string_view line_end, std::vector<Failure>* failures);

  // Makes the Maildir at `path`, and those of its folders tmp/, new/ and
  // cur/ that are missing. On failure the run goes on without it.
  void Start(const std::string& path);
  bool IsOpen() const { return open_; }

  // Delivers the message into new/. A failed delivery leaves nothing in
  // tmp/ or new/ and ends the Maildir's part in the run; the messages
  // delivered before it stay.
  void Add(const MessageFields& fields, std::string_view message) override;

  size_t Delivered() const { return delivered_; }

 private:
  // The next name no file of tmp/ or new/ has.
  std::string NextName();
  void Fail(std::string_view reason);

  std::string line_end_;
  std::vector<Failure>* failures_;
  std::string path_;
  bool open_ = false;
  // What every name of this run begins and ends with, around its count.
  std::string name_start_, name_end_;
  size_t delivered_ = 0;
  size_t count_ = 0;
  std::string text_, tmp_path_, new_path_;  // reused from message to message
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MAILDIR_H_
