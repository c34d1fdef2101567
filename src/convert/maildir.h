// A Maildir that takes a run's messages, for mail readers that open
// folders: each message written into new/ as a file without a name and
// named once whole, or, where the system makes no such files, written into
// tmp/ and then moved into new/, so that a reader never sees half a
// message. A message's name in the Maildir
// comes from the message itself, so that a run that comes again delivers
// only what is not there yet, and so that the workers deliver the messages
// of their logs as they come, in whatever order.
#ifndef PLIMBER_CONVERT_MAILDIR_H_
#define PLIMBER_CONVERT_MAILDIR_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "convert/message_sink.h"
#include "platform/file.h"

namespace plimber {

// The name a message gets in a Maildir:
// "plimber.FOLDER.NUMBER.BYTES", FOLDER sixteen hex digits of the name of
// the message's output folder, NUMBER its message number and the suffix of
// its file name ("00101", "00101-2"; characters other than letters, digits
// and '-' as '_'), BYTES sixteen hex digits of the bytes it is delivered
// with (StableHash). Readers add ":2,FLAGS" when they move it to cur/.
std::string MaildirName(std::string_view output_folder, std::string_view number,
                        std::string_view bytes);

class MaildirSink : public MessageSink {
 public:
  // Lines end in `line_end`.
  MaildirSink(std::string path, std::string_view line_end);

  // Makes the Maildir, and those of its folders tmp/, new/ and cur/ that
  // are missing; removes from tmp/ what runs ended by force left there
  // (files of this program's naming, platform::IsLeftover), and notes the
  // messages that new/ and cur/ hold already. On failure the run goes on
  // without it.
  void Start(std::vector<Failure>* failures) override;
  // Each log's part delivers its messages into new/ as they come, unless
  // new/ or cur/ holds them already. A failed delivery leaves nothing in
  // tmp/ or new/ and ends the Maildir's part in the run; the messages
  // delivered before it stay.
  std::unique_ptr<LogSink> StartLog(const SinkLog& log,
                                    std::vector<Failure>* failures) override;
  // Every message is in new/ once delivered: nothing is left to do.
  void LogDone(size_t, std::vector<Failure>*) override {}
  void Finish(bool, std::vector<Failure>*) override {}
  bool TakesLogsInAnyOrder() const override { return true; }

 private:
  class Part;

  // Whether the name is to be delivered: not there, nor taken by another
  // delivery; it is taken from now on.
  bool Claim(const std::string& name);
  // A delivery of the name failed: the name is free, and the Maildir takes
  // no more of the run. Only the first failure is told.
  void Fail(const std::string& name, Failure failure,
            std::vector<Failure>* failures);

  const std::string path_;
  const std::string line_end_;
  std::atomic<bool> open_{false};
  platform::OutputFolder tmp_, new_;
  std::string temporary_start_;  // TemporaryNameStart
  std::atomic<uint64_t> temporaries_{0};
  // Messages are made in new/ itself and named once whole, until the
  // system says it cannot; then in tmp/ and moved into new/.
  std::atomic<bool> whole_in_new_{true};
  std::mutex mu_;
  // The names of this program's messages in new/ and cur/, without what
  // readers added to them, and of those delivered since; guarded by mu_.
  std::unordered_set<std::string> there_;
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MAILDIR_H_
