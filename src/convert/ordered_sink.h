// A sink that takes a run's messages one log after another, in list order,
// into one place (the mbox file, the Maildir), however many logs are being
// converted at once: the messages of the log whose turn it is go straight
// through; those of a log converted early are kept until its turn.
#ifndef PLIMBER_CONVERT_ORDERED_SINK_H_
#define PLIMBER_CONVERT_ORDERED_SINK_H_

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "convert/message_sink.h"

namespace plimber {

class OrderedSink : public MessageSink {
 public:
  std::unique_ptr<LogSink> StartLog(const SinkLog& log,
                                    std::vector<Failure>* failures) override;
  void LogDone(size_t index, std::vector<Failure>* failures) override;

 protected:
  // Whether the output still takes messages; false after a failure.
  virtual bool Open() const = 0;
  // Writes one message, in its turn, with the lock held: the message
  // `text` of the log whose .eml folder is `folder`, where its file is
  // `number` and its suffix ("00101", "00101-2"). A failure is added to
  // *failures.
  virtual void Write(std::string_view folder, std::string_view number,
                     std::string_view text, std::vector<Failure>* failures) = 0;

 private:
  class Part;
  // Messages of one log, kept until its turn.
  struct Kept {
    std::string Folder;
    std::string Numbers, Texts;
    // Where each message's number and text end in Numbers and Texts.
    std::vector<size_t> NumberEnds, TextEnds;
  };

  void Add(size_t index, std::string_view folder, OutgoingMessage& message,
           std::vector<Failure>* failures);
  // Writes what was kept for log `index`. REQUIRES: mu_ held.
  void WriteKept(size_t index, std::vector<Failure>* failures);

  std::mutex mu_;
  size_t turn_ = 0;   // the log whose messages go straight through
  std::string name_;  // reused from message to message
  std::map<size_t, std::unique_ptr<Kept>> kept_;
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_ORDERED_SINK_H_
