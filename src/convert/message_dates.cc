#include "convert/message_dates.h"

#include "convert/header_parser.h"

namespace plimber {

bool HasRealDate(const MessageFields& f) {
  return f.MessageDate.IsCalendarDate() && f.MessageTime.IsTimeOfDay();
}

void MessageDates::Clear() {
  have_earlier_ = false;
  looked_later_ = false;
  have_later_ = false;
}

BorrowedDate MessageDates::DateOf(const MessageFields& f, const LogBuffer& log,
                                  size_t next, const CodePage& code_page) {
  if (HasRealDate(f)) {
    // Copied only when it changes: most messages of a log share few dates.
    if (!have_earlier_ || earlier_date_.Text != f.MessageDate.Text)
      earlier_date_ = f.MessageDate;
    if (!have_earlier_ || earlier_time_.Text != f.MessageTime.Text)
      earlier_time_ = f.MessageTime;
    have_earlier_ = true;
    return {&f.MessageDate, &f.MessageTime};
  }
  if (have_earlier_) return {&earlier_date_, &earlier_time_};
  // No message before it has a real date: the first one after it that has
  // one is the first of the log, and is looked for once.
  if (!looked_later_ || (have_later_ && later_line_ < next))
    FindLater(log, next, code_page);
  if (!have_later_) return {};
  return {&later_.MessageDate, &later_.MessageTime};
}

void MessageDates::FindLater(const LogBuffer& log, size_t from,
                             const CodePage& code_page) {
  looked_later_ = true;
  have_later_ = false;
  // As the message walk goes: a confirmed header opens a message and the
  // line after it is its date line, never a header of its own.
  const size_t count = log.LineCount();
  for (size_t line = from; line <= count; ++line) {
    if (log.Flag(line) == 0) continue;
    ParseDateLine(log.Line(line + 1), code_page, &columns_, &later_);
    if (HasRealDate(later_)) {
      have_later_ = true;
      later_line_ = line;
      return;
    }
    ++line;
  }
}

}  // namespace plimber
