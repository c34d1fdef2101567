// The date a MIME message goes out with when its own date line gives no
// real date and time: that of the nearest message before it in the log that
// has one, else of the nearest after it. Only a log without any real date
// leaves its messages without one.
#ifndef PLIMBER_CONVERT_MESSAGE_DATES_H_
#define PLIMBER_CONVERT_MESSAGE_DATES_H_

#include <cstddef>

#include "convert/code_page.h"
#include "convert/columns.h"
#include "convert/log_buffer.h"
#include "convert/message_fields.h"
#include "global/log_date.h"

namespace plimber {

// A real date and time of a message of the log: both null when there is
// none to have.
struct BorrowedDate {
  const LogDate* Date = nullptr;
  const LogTime* Time = nullptr;
};

// Whether the message's date line gives a real date and time.
bool HasRealDate(const MessageFields& fields);

// Walks with the messages of one log, in log order.
class MessageDates {
 public:
  // Forgets the log before, for the next one.
  void Clear();

  // For the message of `fields`, the next message's header being at or
  // after line `next` of `log` (whose confirmed headers are flagged): its
  // own date when it is real, else the nearest real one before it, else the
  // first after it. The pointers stay valid until the next call.
  BorrowedDate DateOf(const MessageFields& fields, const LogBuffer& log,
                      size_t next, const CodePage& code_page);

 private:
  // Finds the first message at or after line `from` with a real date.
  void FindLater(const LogBuffer& log, size_t from, const CodePage& code_page);

  bool have_earlier_ = false;
  LogDate earlier_date_;
  LogTime earlier_time_;
  // The later message's date, when one was looked for: found or not, and
  // the header line it stands at.
  bool looked_later_ = false;
  bool have_later_ = false;
  size_t later_line_ = 0;
  MessageFields later_;  // its fields; working storage of the look
  Columns columns_;
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MESSAGE_DATES_H_
