#include "convert/mbox.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <utility>

#include "convert/outputs.h"
#include "platform/file.h"

namespace plimber {
namespace {

// The value of the header field `name` of `message` ("Date", "From"), its
// folded lines as they stand; empty when the message has no such field.
std::string_view HeaderField(std::string_view message, std::string_view name) {
  const size_t header_end = message.find("\r\n\r\n");
  const std::string_view header =
      message.substr(0, header_end == std::string_view::npos ? message.size()
                                                             : header_end + 2);
  for (size_t line = 0; line < header.size();) {
    size_t end = header.find("\r\n", line);
    if (end == std::string_view::npos) end = header.size();
    if (header.substr(line, name.size()) == name &&
        header.substr(line + name.size(), 2) == ": ") {
      const size_t begin = line + name.size() + 2;
      // Folded lines go on with a blank.
      while (end + 2 < header.size() && header[end + 2] == ' ')
        end = std::min(header.find("\r\n", end + 2), header.size());
      return header.substr(begin, end - begin);
    }
    line = end + 2;
  }
  return {};
}

// The number of the digits that `text` begins with, at most `most` and at
// least `least` of them; -1 otherwise. Takes them off the text.
int TakeNumber(std::string_view* text, size_t least, size_t most) {
  size_t n = 0;
  int value = 0;
  while (n < most && n < text->size() && (*text)[n] >= '0' && (*text)[n] <= '9')
    value = value * 10 + ((*text)[n++] - '0');
  if (n < least) return -1;
  text->remove_prefix(n);
  return value;
}

bool TakeText(std::string_view* text, std::string_view expected) {
  if (text->substr(0, expected.size()) != expected) return false;
  text->remove_prefix(expected.size());
  return true;
}

// Reads the "d mmm yyyy HH:MM" that a message's Date field begins with
// (as both layouts write it); a date that is no calendar date has Month 0,
// a time that is none Hour -1.
void ReadDateField(std::string_view text, LogDate* date, LogTime* time) {
  date->Month = 0;
  time->Hour = -1;
  const int day = TakeNumber(&text, 1, 2);
  if (day < 1 || !TakeText(&text, " ")) return;
  int month = 0;
  for (int m = 1; m <= 12 && month == 0; ++m)
    if (TakeText(&text, MonthAbbreviation(m))) month = m;
  if (month == 0 || !TakeText(&text, " ")) return;
  const int year = TakeNumber(&text, 4, 4);
  if (year < 0 || !TakeText(&text, " ")) return;
  date->Year = year;
  date->Month = month;
  date->Day = day;
  const std::string_view hhmm = text.substr(0, 5);
  if (text.substr(5, 1) == ":") ReadLogTime(hhmm, time);
}

// The date of the "From " line, "Fri Mar  5 21:34:00 1999", from the
// message's Date field; the start of the epoch when it gives no calendar
// date, and midnight when it gives no time of day.
std::string EnvelopeDate(std::string_view message) {
  LogDate date;
  LogTime time;
  ReadDateField(HeaderField(message, "Date"), &date, &time);
  if (!date.IsCalendarDate()) return "Thu Jan  1 00:00:00 1970";
  std::string out(DayOfWeekAbbreviation(date));
  out.append(" ").append(MonthAbbreviation(date.Month));
  out.append(date.Day < 10 ? "  " : " ");
  out.append(std::to_string(date.Day)).append(" ");
  out.append(time.IsTimeOfDay() ? time.Text : "00:00").append(":00 ");
  out.append(std::to_string(date.Year));
  return out;
}

// The address of the "From " line: the one in the angle brackets that end
// the message's From field, when it is one word of printable ASCII with a
// local part of its own.
std::string EnvelopeSender(std::string_view message) {
  std::string_view from = HeaderField(message, "From");
  while (!from.empty() && from.back() == ' ') from.remove_suffix(1);
  const size_t open = from.rfind('<');
  std::string_view address;
  if (open != std::string_view::npos && !from.empty() && from.back() == '>')
    address = from.substr(open + 1, from.size() - open - 2);
  bool plain =
      !address.empty() && address.front() != '@' && address.front() != '"';
  for (const char c : address) plain = plain && c > 0x20 && c < 0x7F;
  return plain ? std::string(address) : "MAILER-DAEMON";
}

}  // namespace

void AppendFromLine(std::string_view head, std::string_view line_end,
                    std::string* out) {
  out->append("From ")
      .append(EnvelopeSender(head))
      .append(" ")
      .append(EnvelopeDate(head))
      .append(line_end);
}

void AppendMboxMessage(std::string_view line_end, std::string_view message,
                       std::string* mbox) {
  AppendFromLine(message, line_end, mbox);
  platform::AppendedPieces appender(mbox);
  MailboxLines lines(line_end, /*quote_from=*/true, appender);
  lines.Take(message, /*lasting=*/true);
  lines.Finish();
}

MboxSink::MboxSink(std::string path, std::string_view line_end)
    : path_(std::move(path)), line_end_(line_end) {}

void MboxSink::Start(std::vector<Failure>* failures) {
  platform::FileError error;
  if (file_.Open(path_, &error)) {
    SetOpen(true);
  } else {
    failures->push_back(OutputFailure(kMboxKind, path_, error));
  }
}

void MboxSink::Format(const OutgoingMessage& message, std::string* scratch,
                      platform::PieceTaker& out) const {
  const MessageText& text = message.Text();
  scratch->clear();
  AppendFromLine(text.Head(), line_end_, scratch);
  if (!out.Take(*scratch, /*lasting=*/false)) return;
  MailboxLines lines(line_end_, /*quote_from=*/true, out);
  if (text.Pieces(lines)) lines.Finish();
}

void MboxSink::Write(std::string_view bytes, std::vector<Failure>* failures) {
  platform::FileError error;
  if (!file_.Write(bytes, &error)) Fail(Reason::kSystem, error, failures);
}

void MboxSink::Write(platform::SpillFile& spill,
                     std::vector<Failure>* failures) {
  platform::FileError error;
  if (!file_.Write(spill, &error)) Fail(Reason::kSystem, error, failures);
}

bool MboxSink::MakeSpill(platform::SpillFile* spill,
                         std::vector<Failure>* failures) {
  platform::FileError error;
  if (file_.MakeSpill(spill, &error)) return true;
  Fail(Reason::kSystem, error, failures);
  return false;
}

void MboxSink::Fail(Reason why, const platform::FileError& error,
                    std::vector<Failure>* failures) {
  SetOpen(false);
  file_.Discard();
  Failure failure = OutputFailure(kMboxKind, path_, error);
  if (why != Reason::kSystem) failure.Why = why;
  failures->push_back(std::move(failure));
}

void MboxSink::Finish(bool commit, std::vector<Failure>* failures) {
  std::lock_guard<std::mutex> lock(Lock());
  if (!Open()) return;
  SetOpen(false);
  if (!commit) {
    file_.Discard();
    return;
  }
  platform::FileError error;
  if (!file_.Commit(&error))
    failures->push_back(OutputFailure(kMboxKind, path_, error));
}

}  // namespace plimber
