#include "convert/ordered_sink.h"

namespace plimber {

class OrderedSink::Part : public LogSink {
 public:
  Part(OrderedSink& sink, const SinkLog& log, std::vector<Failure>* failures)
      : sink_(sink),
        index_(log.Index),
        folder_(log.OutputFolder),
        failures_(failures) {}

  Taken Add(OutgoingMessage& message) override {
    sink_.Add(index_, folder_, message, failures_);
    return Taken::kTaken;
  }

 private:
  OrderedSink& sink_;
  const size_t index_;
  const std::string folder_;
  std::vector<Failure>* failures_;
};

std::unique_ptr<LogSink> OrderedSink::StartLog(const SinkLog& log,
                                               std::vector<Failure>* failures) {
  return std::make_unique<Part>(*this, log, failures);
}

void OrderedSink::Add(size_t index, std::string_view folder,
                      OutgoingMessage& message,
                      std::vector<Failure>* failures) {
  const std::string_view number = message.Fields().MessageNumber;
  std::lock_guard<std::mutex> lock(mu_);
  if (!Open()) return;
  if (index == turn_) {
    WriteKept(index, failures);
    if (!Open()) return;
    std::string& name = name_;
    name.assign(number).append(message.Suffix());
    Write(folder, name, message.Text(), failures);
    return;
  }
  std::unique_ptr<Kept>& kept = kept_[index];
  if (!kept) {
    kept = std::make_unique<Kept>();
    kept->Folder = folder;
  }
  kept->Numbers.append(number).append(message.Suffix());
  kept->NumberEnds.push_back(kept->Numbers.size());
  kept->Texts.append(message.Text());
  kept->TextEnds.push_back(kept->Texts.size());
}

void OrderedSink::LogDone(size_t index, std::vector<Failure>* failures) {
  std::lock_guard<std::mutex> lock(mu_);
  WriteKept(index, failures);
  turn_ = index + 1;
}

void OrderedSink::WriteKept(size_t index, std::vector<Failure>* failures) {
  const auto it = kept_.find(index);
  if (it == kept_.end()) return;
  const std::unique_ptr<Kept> kept = std::move(it->second);
  kept_.erase(it);
  const std::string_view numbers(kept->Numbers), texts(kept->Texts);
  size_t number = 0, text = 0;
  for (size_t i = 0; i < kept->TextEnds.size() && Open(); ++i) {
    Write(kept->Folder, numbers.substr(number, kept->NumberEnds[i] - number),
          texts.substr(text, kept->TextEnds[i] - text), failures);
    number = kept->NumberEnds[i];
    text = kept->TextEnds[i];
  }
}

}  // namespace plimber
