// Where a run's messages go. Each output of a run (the .eml folder of each
// log, the mbox file, the Maildir) is a sink: it is started once, takes the
// messages of each log through a part of its own for that log, and is
// finished once at the run's end.
//
// Threads. A log's part is made and used by the thread that converts that
// log, and parts of different logs may be in use at the same time; Start,
// LogDone and Finish are called by the run's own thread.
#ifndef PLIMBER_CONVERT_MESSAGE_SINK_H_
#define PLIMBER_CONVERT_MESSAGE_SINK_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/code_page.h"
#include "convert/failure.h"
#include "convert/message_fields.h"
#include "convert/message_text.h"
#include "convert/run_result.h"
#include "platform/file.h"

namespace plimber {

// One log of a run, as its outputs see it.
struct SinkLog {
  size_t Index = 0;               // its place in the run's list
  std::string_view Name;          // as listed
  std::string_view OutputFolder;  // its .eml folder
  const CodePage* LogCodePage = &ShiftJis();
};

// One message on its way to the outputs of its log.
class OutgoingMessage {
 public:
  virtual ~OutgoingMessage() = default;

  virtual const MessageFields& Fields() const = 0;
  // The composed message, CR LF line ends; valid until SetSuffix.
  virtual const MessageText& Text() const = 0;
  // What follows the number in the message's name, "" or "-2", "-3"...:
  // the .eml folder gives a message that repeats a number a name of its
  // own, and the MIME layout writes it into the Message-Id too.
  virtual std::string_view Suffix() const = 0;
  virtual void SetSuffix(std::string_view suffix) = 0;
};

enum class Taken {
  kTaken,
  kRepeat,  // the output holds the very same message already
  kFailed,  // it could not be kept; the output has said why
};

// One log's part of an output.
class LogSink {
 public:
  virtual ~LogSink() = default;

  // Takes the message. A message that is a repeat, or that could not be
  // taken, goes to no later output of its log.
  virtual Taken Add(OutgoingMessage& message) = 0;

  // The log's last message has come: the part does what needs the whole
  // log, on the same thread, and may count into the log's report.
  virtual void Finish(LogReport& report) { (void)report; }
};

class MessageSink {
 public:
  virtual ~MessageSink() = default;

  // Opens the output. A failure is added to *failures, and the output then
  // takes nothing of the run.
  virtual void Start(std::vector<Failure>* failures) = 0;

  // The part that takes log `log`'s messages, or null when the output takes
  // none. Its failures go to *failures, which must outlive it.
  virtual std::unique_ptr<LogSink> StartLog(const SinkLog& log,
                                            std::vector<Failure>* failures) = 0;

  // Log `index`, and every log before it, is done with, whether or not it
  // had a part; called once a log, in list order.
  virtual void LogDone(size_t index, std::vector<Failure>* failures) = 0;

  // The run is over. `commit`: the output is made what the run left; else
  // it is given up, and what was there before stays as it was.
  virtual void Finish(bool commit, std::vector<Failure>* failures) = 0;

  // Whether the output takes each log's messages whenever they come, so
  // that logs may be converted any number of places ahead of the one the
  // run is at; false for an output that keeps them until the log's turn.
  virtual bool TakesLogsInAnyOrder() const { return false; }
};

// A composed message as a mailbox holds it (the mbox file, a Maildir
// message): each CR LF as `line_end`, a CR or LF alone as the log held it,
// and, with `quote_from`, a '>' before each line that begins "From " after
// any number of '>' (the mboxrd way). It takes the message in pieces, split
// anywhere, and hands the result to `out` in pieces: the stretches between
// the line ends as they came, never copied.
class MailboxLines : public platform::PieceTaker {
 public:
  MailboxLines(std::string_view line_end, bool quote_from,
               platform::PieceTaker& out);

  bool Take(std::string_view piece, bool lasting) override;
  // The message has ended: hands over what waited for the bytes after it,
  // and is ready for the next. False when `out` stopped.
  bool Finish();

 private:
  // At the start of a line: takes the '>'s and the "From " it may begin
  // with from piece[pos...]; returns where the line's other bytes begin.
  size_t Quote(std::string_view piece, size_t pos);
  bool Put(std::string_view bytes, bool lasting);
  // Hands over the '>'s and letters of "From " held at a line's start.
  void PutHeld(bool quoted);

  const std::string_view line_end_;
  const bool quote_from_;
  platform::PieceTaker& out_;
  bool ok_ = true;
  bool line_start_ = true;
  bool cr_ = false;  // a CR came last, its LF perhaps next
  uint64_t gt_ = 0;  // the '>'s a line began with so far
  size_t from_ = 0;  // the letters of "From " after them so far
};

// Hands small pieces on to `out` gathered in pieces of about `size` bytes,
// and a bigger piece as it is: few calls, and little copied.
class GatheredPieces : public platform::PieceTaker {
 public:
  GatheredPieces(size_t size, std::string* buffer, platform::PieceTaker& out)
      : size_(size), buffer_(*buffer), out_(out) {
    buffer_.clear();
  }
  bool Take(std::string_view piece, bool lasting) override;
  // Hands on what is gathered.
  bool Flush();

 private:
  const size_t size_;
  std::string& buffer_;
  platform::PieceTaker& out_;
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MESSAGE_SINK_H_
