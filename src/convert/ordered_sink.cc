/*
 * Turns messages into the output's bytes on each log's own thread and puts them into the file in
 * list order. A Part formats and gathers pieces, which Pass writes directly for the log whose turn
 * it is and keeps for the others. LogDone writes what an early log left waiting and moves the turn
 * on, so it must come after that log's part has ended, and log by log in list order.
 */
#include "convert/ordered_sink.h"

#include <new>
#include <utility>

namespace plimber {

class OrderedSink::Part : public LogSink {
 public:
  Part(OrderedSink& sink, const SinkLog& log, std::vector<Failure>* failures)
      : sink_(sink),
        index_(log.Index),
        failures_(failures),
        kept_(std::make_unique<Kept>()),
        to_sink_(*this),
        gathered_(kChunk, &buffer_, to_sink_) {}
  ~Part() override { End(); }

  Taken Add(OutgoingMessage& message) override {
    if (!sink_.Open()) return Taken::kTaken;
    try {
      sink_.Format(message, &scratch_, gathered_);
    } catch (const std::bad_alloc&) {
      // The message is in its file but cannot be in the output, which
      // would then not hold the run's messages: it is given up, and the run
      // goes on.
      std::lock_guard<std::mutex> lock(sink_.Lock());
      // Open is asked again under the lock, as another log's thread may have ended the output
      // since the first look.
      if (sink_.Open()) sink_.Fail(Reason::kNotEnoughMemory, {}, failures_);
    }
    return Taken::kTaken;
  }

  void Finish(LogReport&) override { End(); }

 private:
  // Hands what the part gathered to the sink.
  class ToSink : public platform::PieceTaker {
   public:
    explicit ToSink(Part& part) : part_(part) {}
    bool Take(std::string_view piece, bool) override {
      part_.sink_.Pass(part_.index_, piece, part_.kept_.get(), part_.failures_);
      return part_.sink_.Open();
    }

   private:
    Part& part_;
  };

  void End() {
    // Finish and the destructor both come here; the move below empties kept_, so a second call
    // does nothing. Flush comes first because its pieces still go through kept_.
    if (!kept_) return;
    gathered_.Flush();
    sink_.EndLog(index_, std::move(kept_), failures_);
  }

  OrderedSink& sink_;
  const size_t index_;
  std::vector<Failure>* failures_;
  std::unique_ptr<Kept> kept_;
  std::string buffer_, scratch_;
  ToSink to_sink_;
  GatheredPieces gathered_;
};

std::unique_ptr<LogSink> OrderedSink::StartLog(const SinkLog& log,
                                               std::vector<Failure>* failures) {
  return std::make_unique<Part>(*this, log, failures);
}

void OrderedSink::Pass(size_t index, std::string_view bytes, Kept* kept,
                       std::vector<Failure>* failures) {
  // Once the turn has come to a log, it stays there until the log is done.
  if (turn_.load(std::memory_order_acquire) == index) {
    std::lock_guard<std::mutex> lock(mu_);
    // What was kept before the turn came is older than `bytes`, so it goes first.
    WriteKept(kept, failures);
    if (Open()) Write(bytes, failures);
    return;
  }
  Keep(bytes, kept, failures);
}

void OrderedSink::Keep(std::string_view bytes, Kept* kept,
                       std::vector<Failure>* failures) {
  // Once the spill is open, all later bytes go there, since WriteKept writes Memory before it.
  // With 1,000,000 bytes kept, a piece of 131,072 would pass the limit of 1,048,576 and goes whole
  // into the spill.
  if (!kept->Spill.IsOpen() &&
      kept->Memory.size() + bytes.size() <= kKeptInMemory) {
    kept->Memory.append(bytes);
    return;
  }
  if (!kept->Spill.IsOpen()) {
    std::lock_guard<std::mutex> lock(mu_);
    if (!Open() || !MakeSpill(&kept->Spill, failures)) return;
  }
  platform::FileError error;
  if (!kept->Spill.Write(bytes, &error)) {
    std::lock_guard<std::mutex> lock(mu_);
    if (Open()) Fail(Reason::kSystem, error, failures);
  }
}

void OrderedSink::EndLog(size_t index, std::unique_ptr<Kept> kept,
                         std::vector<Failure>* failures) {
  std::lock_guard<std::mutex> lock(mu_);
  if (turn_.load(std::memory_order_relaxed) == index) {
    WriteKept(kept.get(), failures);
  } else if (Open() && (!kept->Memory.empty() || kept->Spill.IsOpen())) {
    kept_[index] = std::move(kept);
  }
}

void OrderedSink::LogDone(size_t index, std::vector<Failure>* failures) {
  std::lock_guard<std::mutex> lock(mu_);
  const auto it = kept_.find(index);
  if (it != kept_.end()) {
    WriteKept(it->second.get(), failures);
    kept_.erase(it);
  }
  turn_.store(index + 1, std::memory_order_release);
}

void OrderedSink::WriteKept(Kept* kept, std::vector<Failure>* failures) {
  if (!kept->Memory.empty()) {
    if (Open()) Write(kept->Memory, failures);
    // Swapping gives the storage back, which clear() need not do.
    std::string().swap(kept->Memory);
  }
  if (kept->Spill.IsOpen()) {
    if (Open()) Write(kept->Spill, failures);
    kept->Spill.Close();
  }
}

}  // namespace plimber
