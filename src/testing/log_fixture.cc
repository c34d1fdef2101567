/*
 * Runs one in-memory log through the conversion code, and drives a sink by hand with ready-made
 * messages. Load fills the workspace's text, lines and code page; Write then reads them and sends
 * the messages to an .eml folder and to a part opened in each extra sink. Feed needs no workspace:
 * it takes a sink through its whole life, from Start to Finish.
 */
#include "testing/log_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "convert/eml_folder.h"
#include "convert/log_buffer.h"
#include "convert/message_writer.h"

namespace plimber::testing {
namespace {

class MemoryLogSource : public LogSource {
 public:
  MemoryLogSource(std::string name, std::string bytes, std::string parent)
      : name_(std::move(name)),
        bytes_(std::move(bytes)),
        parent_(std::move(parent)) {}

  const std::string& Name() const override { return name_; }
  const std::string& OutputParent() const override { return parent_; }
  const std::string& Identity() const override { return name_; }
  // Hands out a copy, so the log can be read again with the same result. It reports no growth and
  // cannot fail.
  bool Read(std::string* bytes, bool* grew, Failure*) const override {
    *bytes = bytes_;
    *grew = false;
    return true;
  }

 private:
  std::string name_, bytes_, parent_;
};

}  // namespace

std::shared_ptr<const LogSource> MemoryLog(std::string name, std::string bytes,
                                           std::string parent) {
  return std::make_shared<MemoryLogSource>(std::move(name), std::move(bytes),
                                           std::move(parent));
}

size_t LogFixture::Load(std::string_view bytes) {
  LogBuffer& log = Work.Log;
  log.Text.assign(bytes);
  // Lines of an earlier Load belong to the old text and must go before SplitLines records the new
  // ones.
  log.ClearLines();
  Work.LogCodePage = &ShiftJis();
  return SplitLines(ShiftJis(), &log, &Work.LineColumns);
}

// Load must have run first, since the code page it sets is dereferenced here. On the sinks
// themselves this calls StartLog, leaving their Start, LogDone and Finish to the caller.
void LogFixture::Write(const std::string& folder,
                       const std::vector<MessageSink*>& outputs) {
  Report.Name = Source->Name();
  Report.LogPath = Source->Identity();
  Report.OutputFolder = folder;
  Written.SetFolder(std::hash<std::string>()(folder));
  const LogJob job{*Source, 0, Options, outputs};
  platform::OutputFolder opened;
  platform::FileError error;
  // A folder that cannot be opened fails the test and returns before any sink has started a part.
  if (!opened.Open(folder, &error)) {
    ADD_FAILURE() << folder << ": " << error.Text;
    return;
  }
  EmlFolder eml(opened, *Work.LogCodePage, Written, &Failures);
  const SinkLog log{0, Source->Name(), folder, Work.LogCodePage};
  std::vector<std::unique_ptr<LogSink>> others;
  for (MessageSink* output : outputs)
    if (std::unique_ptr<LogSink> part = output->StartLog(log, &Failures))
      others.push_back(std::move(part));
  LogOutputs into{eml, others};
  WriteMessages(job, folder, into, Work, Report, &Failures);
  for (const std::unique_ptr<LogSink>& other : others) other->Finish(Report);
}

void Feed(MessageSink& sink, const std::vector<std::string>& texts,
          std::vector<Failure>* failures) {
  std::vector<NumberedText> messages;
  messages.reserve(texts.size());
  for (const std::string& text : texts) messages.push_back({"", text});
  Feed(sink, "", messages, failures);
}

void Feed(MessageSink& sink, std::string_view folder,
          const std::vector<NumberedText>& messages,
          std::vector<Failure>* failures) {
  // The calls keep a fixed order: Start, StartLog, an Add for each message, the part's Finish,
  // LogDone, then the sink's Finish. If StartLog gives no part, the messages are skipped but the
  // last two calls still come.
  sink.Start(failures);
  const SinkLog log{0, "forum.log", folder, &ShiftJis()};
  if (std::unique_ptr<LogSink> part = sink.StartLog(log, failures)) {
    for (const NumberedText& m : messages) {
      MessageFields fields;
      fields.MessageNumber = m.Number;
      FixedMessage message(std::move(fields), m.Text);
      part->Add(message);
    }
    LogReport report;
    part->Finish(report);
  }
  sink.LogDone(0, failures);
  sink.Finish(/*commit=*/true, failures);
}

}  // namespace plimber::testing
