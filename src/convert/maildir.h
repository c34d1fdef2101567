// A Maildir that takes a run's messages, for mail readers that open
// folders: each message written into tmp/ and then moved into new/, so
// that a reader never sees half a message. A message's name in the Maildir
// comes from the message itself, so that a run that comes again delivers
// only what is not there yet. Messages are delivered in list order
// (ordered_sink.h).
#ifndef PLIMBER_CONVERT_MAILDIR_H_
#define PLIMBER_CONVERT_MAILDIR_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "convert/ordered_sink.h"

namespace plimber {

// The name a message gets in a Maildir:
// "plimber.FOLDER.NUMBER.BYTES", FOLDER sixteen hex digits of the name of
// the message's output folder, NUMBER its message number and the suffix of
// its file name ("00101", "00101-2"; characters other than letters, digits
// and '-' as '_'), BYTES sixteen hex digits of the bytes it is delivered
// with. Readers add ":2,FLAGS" when they move it to cur/.
std::string MaildirName(std::string_view output_folder, std::string_view number,
                        std::string_view bytes);

class MaildirSink : public OrderedSink {
 public:
  // Lines end in `line_end`.
  MaildirSink(std::string path, std::string_view line_end);

  // Makes the Maildir, and those of its folders tmp/, new/ and cur/ that
  // are missing; removes from tmp/ what runs ended by force left there
  // (files of this program's naming, platform::IsLeftover), and notes the
  // messages that new/ and cur/ hold already. On failure the run goes on
  // without it.
  void Start(std::vector<Failure>* failures) override;
  // Every message is in new/ once delivered: nothing is left to do.
  void Finish(bool, std::vector<Failure>*) override {}

 protected:
  bool Open() const override { return open_; }
  // Delivers the message into new/, unless new/ or cur/ holds it already.
  // A failed delivery leaves nothing in tmp/ or new/ and ends the Maildir's
  // part in the run; the messages delivered before it stay.
  void Write(std::string_view folder, std::string_view number,
             std::string_view message, std::vector<Failure>* failures) override;

 private:
  void Fail(Failure failure, std::vector<Failure>* failures);

  const std::string path_;
  const std::string line_end_;
  bool open_ = false;
  // The names of this program's messages in new/ and cur/, without what
  // readers added to them, and of those delivered since.
  std::unordered_set<std::string> there_;
  uint64_t temporaries_ = 0;
  std::string text_, tmp_path_, new_path_;  // reused from message to message
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MAILDIR_H_
