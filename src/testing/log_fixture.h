// One log's conversion in a test: a log given as bytes, loaded into a
// Workspace as a run loads it, and its messages written into a folder and
// any outputs, as a run writes them once the log's folder is made.
#ifndef PLIMBER_TESTING_LOG_FIXTURE_H_
#define PLIMBER_TESTING_LOG_FIXTURE_H_

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/log_source.h"
#include "convert/message_sink.h"
#include "convert/run_options.h"
#include "convert/run_result.h"
#include "convert/workspace.h"
#include "convert/written_files.h"

namespace plimber::testing {

// A log that is `bytes`, named `name`, whose output goes into `parent`.
std::shared_ptr<const LogSource> MemoryLog(std::string name, std::string bytes,
                                           std::string parent = ".");

struct LogFixture {
  RunOptions Options;
  Workspace Work;
  WrittenFiles Written;
  std::vector<Failure> Failures;
  LogReport Report;
  std::shared_ptr<const LogSource> Source = MemoryLog("forum.log", "");

  LogFixture() { Options.ServiceMailDomain = "forum.example"; }

  // Puts `bytes` into the workspace as if read from a file in Shift_JIS,
  // lines split and header lines flagged. Returns the number of header
  // lines.
  size_t Load(std::string_view bytes);

  // Writes the loaded log's messages into `folder`, which must exist, and
  // into `outputs` (started), as log 0 of a run.
  void Write(const std::string& folder,
             const std::vector<MessageSink*>& outputs = {});
};

// A message composed already, for handing to a sink as it is.
class FixedMessage : public OutgoingMessage {
 public:
  FixedMessage(MessageFields fields, std::string text)
      : fields_(std::move(fields)), text_(std::move(text)) {
    pieces_.Set(text_);
  }
  FixedMessage(const FixedMessage&) = delete;
  FixedMessage& operator=(const FixedMessage&) = delete;

  const MessageFields& Fields() const override { return fields_; }
  const MessageText& Text() const override { return pieces_; }
  std::string_view Suffix() const override { return suffix_; }
  void SetSuffix(std::string_view suffix) override { suffix_ = suffix; }

 private:
  MessageFields fields_;
  std::string text_;
  MessageText pieces_;
  std::string suffix_;
};

// Starts `sink`, hands it `texts` as the messages of one log, and finishes
// it, committing; failures go to *failures.
void Feed(MessageSink& sink, const std::vector<std::string>& texts,
          std::vector<Failure>* failures);

// The same with a number for each message, of the log whose .eml folder is
// `folder`.
struct NumberedText {
  std::string Number;
  std::string Text;
};
void Feed(MessageSink& sink, std::string_view folder,
          const std::vector<NumberedText>& messages,
          std::vector<Failure>* failures);

}  // namespace plimber::testing

#endif  // PLIMBER_TESTING_LOG_FIXTURE_H_
