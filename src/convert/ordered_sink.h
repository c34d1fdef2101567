// A sink that writes a run's messages into one file (the mbox file) one log
// after another, in list order, however many logs are being converted at
// once. Each log's part makes the file's bytes of its messages on the log's
// own thread; those of the log whose turn it is go straight into the file,
// those of a log converted early wait until its turn: the first
// kKeptInMemory bytes in memory, the rest in a spill file of the part's
// own, so that a log converted early holds no more memory than that.
#ifndef PLIMBER_CONVERT_ORDERED_SINK_H_
#define PLIMBER_CONVERT_ORDERED_SINK_H_

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "convert/message_sink.h"
#include "platform/file.h"

namespace plimber {

class OrderedSink : public MessageSink {
 public:
  // What a log converted before its turn keeps in memory; the rest of its
  // bytes wait in a spill file.
  static constexpr size_t kKeptInMemory = size_t{1} << 20;
  // The file's bytes go to it in pieces of about this size.
  static constexpr size_t kChunk = size_t{128} << 10;

  std::unique_ptr<LogSink> StartLog(const SinkLog& log,
                                    std::vector<Failure>* failures) override;
  void LogDone(size_t index, std::vector<Failure>* failures) override;

 protected:
  // Whether the output still takes messages; false after a failure.
  bool Open() const { return open_.load(std::memory_order_acquire); }
  void SetOpen(bool open) { open_.store(open, std::memory_order_release); }

  // Hands the file's bytes of `message` to `out`, in order; `scratch` is
  // storage of the log's own. Called on the log's thread, for logs of
  // several threads at once.
  virtual void Format(const OutgoingMessage& message, std::string* scratch,
                      platform::PieceTaker& out) const = 0;
  // Appends to the file, in turn, with the lock held: `bytes`, or what
  // `spill` holds. A failure ends the output (SetOpen(false)) and is added
  // to *failures.
  virtual void Write(std::string_view bytes,
                     std::vector<Failure>* failures) = 0;
  virtual void Write(platform::SpillFile& spill,
                     std::vector<Failure>* failures) = 0;
  // Makes a spill file, with the lock held; on failure ends the output as
  // Write does.
  virtual bool MakeSpill(platform::SpillFile* spill,
                         std::vector<Failure>* failures) = 0;
  // Ends the output, with the lock held, for a failure of the file layer,
  // or, with kNotEnoughMemory, for too little memory.
  virtual void Fail(Reason why, const platform::FileError& error,
                    std::vector<Failure>* failures) = 0;

  std::mutex& Lock() { return mu_; }

 private:
  class Part;
  // The bytes of one log that wait for its turn.
  struct Kept {
    std::string Memory;
    platform::SpillFile Spill;  // what came after the first kKeptInMemory
  };

  // The bytes `bytes` of log `index`: into the file in its turn, else into
  // *kept.
  void Pass(size_t index, std::string_view bytes, Kept* kept,
            std::vector<Failure>* failures);
  void Keep(std::string_view bytes, Kept* kept, std::vector<Failure>* failures);
  // Log `index` has no more bytes: what it kept goes into the file, or waits
  // for its turn.
  void EndLog(size_t index, std::unique_ptr<Kept> kept,
              std::vector<Failure>* failures);
  // Writes what *kept holds. REQUIRES: mu_ held.
  void WriteKept(Kept* kept, std::vector<Failure>* failures);

  std::mutex mu_;
  std::atomic<bool> open_{false};
  // The log whose bytes go straight into the file; changed with mu_ held.
  std::atomic<size_t> turn_{0};
  std::map<size_t, std::unique_ptr<Kept>> kept_;  // guarded by mu_
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_ORDERED_SINK_H_
