// The fields of one message of a log, as its header line, date line and
// body give them.
#ifndef PLIMBER_CONVERT_MESSAGE_FIELDS_H_
#define PLIMBER_CONVERT_MESSAGE_FIELDS_H_

#include <string>
#include <string_view>

#include "global/log_date.h"

namespace plimber {

// The fields of the message being written, as bytes in the log's code page.
struct MessageFields {
  std::string MessageNumber;
  std::string SenderId;
  std::string HandleName;
  std::string Subject;
  LogDate MessageDate;
  LogTime MessageTime;
  std::string ReplyNumber;
  // Each body line followed by CR LF: the log's own bytes where they are
  // just that, else a copy in storage of the Workspace (CollectBody).
  std::string_view Body;
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MESSAGE_FIELDS_H_
