#include "convert/message_writer.h"

#include <string>

#include "convert/header_parser.h"
#include "convert/message_composer.h"
#include "convert/mime_words.h"
#include "convert/utf8_texts.h"
#include "platform/path.h"

namespace plimber {
namespace {

// The most storage a body's copy keeps for the next.
constexpr size_t kKeptCopy = size_t{4} << 20;

bool Contains(std::string_view line, char c) {
  return line.find(c) != std::string_view::npos;
}

// The message's MIME texts: in UTF-8 when asked for and every byte
// converts, else the log's own; a message kept in its code page is counted.
MimeTexts TextsOf(const LogJob& job, Workspace& work, LogReport& report,
                  std::vector<Failure>* failures) {
  const CodePage& code_page = *work.LogCodePage;
  MimeTexts texts = LogTexts(work.Fields, code_page);
  if (job.Options.Mime != MimeMode::kUtf8) return texts;
  std::string error;
  if (!work.ToUtf8.Convert(work.Fields, code_page, &texts, &error)) {
    ++report.KeptInCodePage;
    if (!error.empty())
      failures->push_back(
          NoUtf8ConverterFailure(report.LogPath, std::move(error)));
  }
  return texts;
}

// The message of work.Fields, composed into work.Composed in the run's
// layout; with MIME, from `texts`, and its Message-Id carries the suffix
// of its name.
class MessageInHand : public OutgoingMessage {
 public:
  MessageInHand(const LogJob& job, std::string_view folder,
                const MimeTexts& texts, Workspace& work)
      : job_(job), folder_(folder), texts_(texts), work_(work) {
    Compose();
  }

  const MessageFields& Fields() const override { return work_.Fields; }
  const MessageText& Text() const override { return text_; }
  std::string_view Suffix() const override { return suffix_; }
  void SetSuffix(std::string_view suffix) override {
    suffix_ = suffix;
    // The plain layout does not write it.
    if (job_.Options.Mime != MimeMode::kOff) Compose();
  }

 private:
  void Compose() {
    const RunOptions& options = job_.Options;
    if (options.Mime != MimeMode::kOff) {
      const MimeOrigin origin{options.ServiceMailDomain,
                              platform::FileNameOf(folder_),
                              suffix_,
                              job_.Source.Name(),
                              &work_.Ancestors,
                              &work_.LentDate,
                              &LogCharsetOf(*work_.LogCodePage)};
      ComposeMimeMessage(work_.Fields, texts_, origin, &work_.Composed, &text_);
    } else {
      ComposeMessage(work_.Fields, options.ServiceMailDomain, &work_.Composed,
                     &text_);
    }
  }

  const LogJob& job_;
  const std::string_view folder_;
  const MimeTexts& texts_;
  Workspace& work_;
  MessageText text_;
  std::string suffix_;
};

// Hands the message in hand to the log's outputs and counts what became of
// it.
void WriteMessage(const LogJob& job, std::string_view folder,
                  LogOutputs& outputs, Workspace& work, LogReport& report,
                  std::vector<Failure>* failures) {
  const MimeTexts texts = job.Options.Mime != MimeMode::kOff
                              ? TextsOf(job, work, report, failures)
                              : MimeTexts{};
  MessageInHand message(job, folder, texts, work);
  const Taken taken = outputs.Eml.Add(message);
  // The name it was given, for the messages that answer it.
  work.EmlSuffix = message.Suffix();
  switch (taken) {
    case Taken::kTaken:
      ++report.MessagesWritten;
      if (!message.Suffix().empty()) ++report.RepeatedNumbers;
      break;
    case Taken::kRepeat:
      ++report.RepeatedNumbers;
      return;
    case Taken::kFailed:
      report.Outcome = LogOutcome::kFailed;
      return;
  }
  for (const std::unique_ptr<LogSink>& other : outputs.Others)
    if (other->Add(message) != Taken::kTaken) return;
}

// Confirmation: a header stays flagged only when the next line holds both
// ':' and '/'; the line after the last is empty.
void ConfirmHeaders(LogBuffer& log) {
  const size_t count = log.LineCount();
  for (size_t i = 1; i <= count; ++i) {
    if (log.HeaderFlags[i] == 0) continue;
    const std::string_view next = log.Line(i + 1);
    if (!Contains(next, ':') || !Contains(next, '/')) log.HeaderFlags[i] = 0;
  }
}

}  // namespace

void WriteMessages(const LogJob& job, std::string_view folder,
                   LogOutputs& outputs, Workspace& work, LogReport& report,
                   std::vector<Failure>* failures) {
  LogBuffer& log = work.Log;
  ConfirmHeaders(log);
  // The walk: every confirmed header opens a message; the line after it is
  // its date line, whatever that line is. A message that cannot be written
  // is recorded and the others are still written.
  const CodePage& code_page = *work.LogCodePage;
  const bool chains = job.Options.Mime != MimeMode::kOff;
  work.Replies.Clear();
  work.Dates.Clear();
  const size_t count = log.LineCount();
  for (size_t line = 1; line <= count; ++line) {
    if (log.HeaderFlags[line] == 0) continue;
    ParseHeaderLine(log.Line(line), code_page, &work.LineColumns, &work.Fields);
    ParseDateLine(log.Line(line + 1), code_page, &work.LineColumns,
                  &work.Fields);
    line = CollectBody(log, line + 1, &work.BodyCopy, &work.Fields.Body);
    // With MIME: the IDs the messages it answers were given, and a date
    // lent by the nearest message with a real one when it has none.
    const MessageFields& f = work.Fields;
    if (chains) {
      work.Replies.Chain(f.ReplyNumber, &work.Ancestors);
      work.LentDate = work.Dates.DateOf(f, log, line + 1, code_page);
    }
    WriteMessage(job, folder, outputs, work, report, failures);
    if (chains)
      work.Replies.Add(f.MessageNumber, work.EmlSuffix, f.ReplyNumber);
  }
}

size_t CollectBody(const LogBuffer& log, size_t date_line, std::string* copy,
                   std::string_view* body) {
  const std::string_view text(log.Text);
  // A huge body needed a huge copy; the next ones do not.
  if (copy->capacity() > kKeptCopy) std::string().swap(*copy);
  size_t line = date_line;
  // The body is text[begin, end) while the lines follow one another, each
  // with its CR LF; from the first that does not, it is copied.
  size_t begin = std::string_view::npos, end = 0;
  bool copied = false;
  while (line < log.LineCount() && log.Flag(line + 1) == 0) {
    ++line;
    const std::string_view bytes = log.Line(line);
    const auto at = static_cast<size_t>(bytes.data() - text.data());
    if (!copied) {
      if (begin == std::string_view::npos) begin = end = at;
      const size_t after = at + bytes.size();
      if (at == end && text.substr(after, 2) == "\r\n") {
        end = after + 2;
        continue;
      }
      copy->assign(text.substr(begin, end - begin));
      copied = true;
    }
    copy->append(bytes);
    copy->append("\r\n");
  }
  if (copied) {
    *body = *copy;
  } else {
    *body = begin == std::string_view::npos ? std::string_view()
                                            : text.substr(begin, end - begin);
  }
  return line;
}

}  // namespace plimber
