// A Maildir that takes a run's messages, for mail readers that open
// folders: each message written into tmp/ and then moved into new/, so
// that a reader never sees half a message. A message's name in the Maildir
// comes from the message itself, so that a run that comes again delivers
// only what is not there yet.
#ifndef PLIMBER_CONVERT_MAILDIR_H_
#define PLIMBER_CONVERT_MAILDIR_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "convert/message_sink.h"
#include "global/records.h"

namespace plimber {

// The name a message gets in a Maildir:
// "plimber.FOLDER.NUMBER.BYTES", FOLDER sixteen hex digits of the name of
// the message's output folder, NUMBER its message number and the suffix of
// its file name ("00101", "00101-2"; characters other than letters, digits
// and '-' as '_'), BYTES sixteen hex digits of the bytes it is delivered
// with. Readers add ":2,FLAGS" when they move it to cur/.
std::string MaildirName(std::string_view output_folder, std::string_view number,
                        std::string_view bytes);

class MaildirWriter : public MessageSink {
 public:
  // Lines end in `line_end`. Each failure is added to *failures, which must
  // outlive the writer.
  MaildirWriter(std::string_view line_end, std::vector<Failure>* failures);

  // Makes the Maildir at `path`, and those of its folders tmp/, new/ and
  // cur/ that are missing; removes from tmp/ what runs ended by force left
  // there (files of this program's naming, platform::IsLeftover), and notes
  // the messages that new/ and cur/ hold already. On failure the run goes
  // on without it.
  void Start(const std::string& path);
  bool IsOpen() const { return open_; }

  // Delivers the message of the output folder `output_folder` with the
  // number (and file name suffix) `number` into new/, unless new/ or cur/
  // holds it already. A failed delivery leaves nothing in tmp/ or new/ and
  // ends the Maildir's part in the run; the messages delivered before it
  // stay.
  void Deliver(std::string_view output_folder, std::string_view number,
               std::string_view message);

  // Deliver, of a message whose output folder is not known: its number
  // and bytes alone tell it.
  void Add(const MessageFields& fields, std::string_view message) override;

  // The messages delivered, and those found delivered before.
  size_t Delivered() const { return delivered_; }
  size_t FoundThere() const { return found_; }

 private:
  void Fail(std::string_view reason);

  std::string line_end_;
  std::vector<Failure>* failures_;
  std::string path_;
  bool open_ = false;
  // The names of this program's messages in new/ and cur/, without what
  // readers added to them, and of those delivered since.
  std::unordered_set<std::string> there_;
  size_t delivered_ = 0;
  size_t found_ = 0;
  uint64_t temporaries_ = 0;
  std::string text_, tmp_path_, new_path_;  // reused from message to message
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MAILDIR_H_
