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
#include "convert/run_result.h"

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
  virtual std::string_view Text() const = 0;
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
};

// Appends one line of a composed message, which ends in CR LF (or is the
// last and has no line end), with `line_end` in place of its CR LF. A CR
// or LF alone stays as the log held it.
void AppendLineWithEnd(std::string_view line, std::string_view line_end,
                       std::string* out);

// Appends `message` line by line, as AppendLineWithEnd does.
void AppendWithLineEnds(std::string_view message, std::string_view line_end,
                        std::string* out);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MESSAGE_SINK_H_
