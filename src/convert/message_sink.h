// A place besides the message files that takes every message a run writes:
// the run's mbox file (mbox.h), and any other collection of the run's
// messages.
#ifndef PLIMBER_CONVERT_MESSAGE_SINK_H_
#define PLIMBER_CONVERT_MESSAGE_SINK_H_

#include <string_view>

#include "global/records.h"

namespace plimber {

class MessageSink {
 public:
  virtual ~MessageSink() = default;

  // Takes the message just written into a new message file: its fields, and
  // its text as the file holds it. A sink records its own failures and may
  // stop taking messages; the run goes on either way.
  virtual void Add(const MessageFields& fields, std::string_view message) = 0;
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MESSAGE_SINK_H_
