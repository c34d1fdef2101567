// A place besides the message files that takes every message a run writes:
// the run's mbox file (mbox.h), and any other collection of the run's
// messages.
#ifndef PLIMBER_CONVERT_MESSAGE_SINK_H_
#define PLIMBER_CONVERT_MESSAGE_SINK_H_

#include <string>
#include <string_view>

#include "global/records.h"

namespace plimber {

// Appends one line of a composed message, which ends in CR LF (or is the
// last and has no line end), with `line_end` in place of its CR LF. A CR
// or LF alone stays as the log held it.
void AppendLineWithEnd(std::string_view line, std::string_view line_end,
                       std::string* out);

// Appends `message` line by line, as AppendLineWithEnd does.
void AppendWithLineEnds(std::string_view message, std::string_view line_end,
                        std::string* out);

class MessageSink {
 public:
  virtual ~MessageSink() = default;

  // Takes the message just written into a new message file: its fields, and
  // its text as the file holds it, with CR LF line ends. A sink records its own
  // failures and may stop taking messages; the run goes on either way.
  virtual void Add(const MessageFields& fields, std::string_view message) = 0;
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MESSAGE_SINK_H_
