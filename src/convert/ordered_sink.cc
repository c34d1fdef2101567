#include "convert/ordered_sink.h"

namespace plimber {

class OrderedSink::Part : public LogSink {
 public:
  Part(OrderedSink& sink, size_t index, std::vector<Failure>* failures)
      : sink_(sink), index_(index), failures_(failures) {}

  Taken Add(OutgoingMessage& message) override {
    sink_.Add(index_, message.Fields(), message.Text(), failures_);
    return Taken::kTaken;
  }

 private:
  OrderedSink& sink_;
  const size_t index_;
  std::vector<Failure>* failures_;
};

std::unique_ptr<LogSink> OrderedSink::StartLog(const SinkLog& log,
                                               std::vector<Failure>* failures) {
  return std::make_unique<Part>(*this, log.Index, failures);
}

void OrderedSink::Add(size_t index, const MessageFields& fields,
                      std::string_view text, std::vector<Failure>* failures) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!Open()) return;
  if (index == turn_) {
    WriteKept(index, failures);
    if (Open()) Write(fields, text, failures);
    return;
  }
  std::unique_ptr<Kept>& kept = kept_[index];
  if (!kept) kept = std::make_unique<Kept>();
  MessageFields& f = kept->Fields.emplace_back();
  f.MessageNumber = fields.MessageNumber;
  f.SenderId = fields.SenderId;
  f.HandleName = fields.HandleName;
  f.Subject = fields.Subject;
  f.MessageDate = fields.MessageDate;
  f.MessageTime = fields.MessageTime;
  f.ReplyNumber = fields.ReplyNumber;
  kept->Texts.append(text);
  kept->Ends.push_back(kept->Texts.size());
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
  size_t begin = 0;
  for (size_t i = 0; i < kept->Ends.size() && Open(); ++i) {
    Write(kept->Fields[i],
          std::string_view(kept->Texts).substr(begin, kept->Ends[i] - begin),
          failures);
    begin = kept->Ends[i];
  }
}

}  // namespace plimber
