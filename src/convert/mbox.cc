#include "convert/mbox.h"

#include <new>
#include <string_view>

#include "convert/conversion_run.h"
#include "platform/file.h"

namespace plimber {
namespace {

constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr",
                                        "May", "Jun", "Jul", "Aug",
                                        "Sep", "Oct", "Nov", "Dec"};

// 0 for Sunday.
int DayOfWeek(int year, int month, int day) {
  static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) --year;
  return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] +
          day) %
         7;
}

bool ReadNumber(std::string_view text, int* value) {
  if (text.empty() || text.size() > 4) return false;
  *value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    *value = *value * 10 + (c - '0');
  }
  return true;
}

// The date of the "From " line, "Fri Mar  5 21:34:00 1999", from the
// message's "d mmm yyyy" date and "HH:MM" time; the start of the epoch when
// the log gave no date.
std::string EnvelopeDate(std::string_view date, std::string_view time) {
  static constexpr std::string_view kDays[] = {"Sun", "Mon", "Tue", "Wed",
                                               "Thu", "Fri", "Sat"};
  const size_t first = date.find(' ');
  const size_t second =
      first == std::string_view::npos ? first : date.find(' ', first + 1);
  int day = 0, month = 0, year = 0;
  if (second != std::string_view::npos &&
      ReadNumber(date.substr(0, first), &day) &&
      ReadNumber(date.substr(second + 1), &year)) {
    const std::string_view name = date.substr(first + 1, second - first - 1);
    for (int m = 0; m < 12; ++m)
      if (kMonths[m] == name) month = m + 1;
  }
  if (month == 0 || day < 1 || day > 31) return "Thu Jan  1 00:00:00 1970";
  const bool has_time = time.size() == 5 && time[2] == ':';
  std::string out(kDays[DayOfWeek(year, month, day)]);
  out.append(" ").append(kMonths[month - 1]).append(day < 10 ? "  " : " ");
  out.append(std::to_string(day)).append(" ");
  out.append(has_time ? time : "00:00").append(":00 ");
  out.append(std::to_string(year));
  return out;
}

// The address of the "From " line: the sender's, when it is one word of
// printable ASCII.
std::string EnvelopeSender(std::string_view id, std::string_view domain) {
  bool plain = !id.empty();
  for (const char c : id) plain = plain && c > 0x20 && c < 0x7F;
  return plain ? std::string(id) + "@" + std::string(domain) : "MAILER-DAEMON";
}

// The mbox text is written out in pieces of about this size: few writes,
// and little memory beside the message in hand.
constexpr size_t kMboxChunk = size_t{128} << 10;

// Writes the text collected so far; on failure the partial file is gone and
// the failure recorded.
void WritePending(Program& p) {
  std::string reason;
  if (!p.MboxFile.Write(p.Mbox, &reason))
    RecordFailure(p, {p.Options.MboxPath, Activity::kWritingMbox, reason});
  p.Mbox.clear();
  // A huge message needed a huge buffer; the next ones do not.
  if (p.Mbox.capacity() > 4 * kMboxChunk) std::string().swap(p.Mbox);
}

bool NeedsQuoting(std::string_view line) {
  size_t n = 0;
  while (n < line.size() && line[n] == '>') ++n;
  return line.substr(n, 5) == "From ";
}

}  // namespace

void AppendMboxMessage(const MessageFields& fields,
                       std::string_view mail_domain, std::string_view message,
                       std::string* mbox) {
  mbox->append("From ")
      .append(EnvelopeSender(fields.SenderId, mail_domain))
      .append(" ")
      .append(EnvelopeDate(fields.MessageDate, fields.MessageTime))
      .append("\r\n");
  size_t pos = 0;
  while (pos < message.size()) {
    size_t end = message.find('\n', pos);
    end = end == std::string_view::npos ? message.size() : end + 1;
    const std::string_view line = message.substr(pos, end - pos);
    if (NeedsQuoting(line)) mbox->push_back('>');
    mbox->append(line);
    pos = end;
  }
}

void StartMbox(Program& p) {
  p.Mbox.clear();
  if (p.Options.MboxPath.empty()) return;
  std::string reason;
  if (!p.MboxFile.Open(platform::PartialPath(p.Options.MboxPath), &reason))
    RecordFailure(p, {p.Options.MboxPath, Activity::kWritingMbox, reason});
}

void AddToMbox(Program& p) {
  if (!p.MboxFile.IsOpen()) return;
  const size_t before = p.Mbox.size();
  try {
    AppendMboxMessage(p.Fields, p.Options.ServiceMailDomain, p.Composed,
                      &p.Mbox);
  } catch (const std::bad_alloc&) {
    // The message is in its file but cannot be in the mbox, which would
    // then not hold the run's messages: it is given up, and the run goes
    // on.
    p.Mbox.resize(before);
    p.MboxFile.Discard();
    RecordFailure(
        p, {p.Options.MboxPath, Activity::kWritingMbox, kNotEnoughMemory});
    return;
  }
  if (p.Mbox.size() >= kMboxChunk) WritePending(p);
}

void FinishMbox(Program& p) {
  if (!p.MboxFile.IsOpen()) return;
  WritePending(p);
  std::string reason;
  if (p.MboxFile.IsOpen() &&
      !(p.MboxFile.Close(&reason) &&
        platform::MoveFileOver(platform::PartialPath(p.Options.MboxPath),
                               p.Options.MboxPath, &reason)))
    RecordFailure(p, {p.Options.MboxPath, Activity::kWritingMbox, reason});
}

}  // namespace plimber
