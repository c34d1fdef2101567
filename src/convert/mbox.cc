#include "convert/mbox.h"

#include <new>
#include <string_view>

#include "convert/failures.h"
#include "platform/file.h"

namespace plimber {
namespace {

// The date of the "From " line, "Fri Mar  5 21:34:00 1999"; the start of
// the epoch when the log gave no calendar date, and midnight when it gave
// no time of day.
std::string EnvelopeDate(const LogDate& date, const LogTime& time) {
  if (!date.IsCalendarDate()) return "Thu Jan  1 00:00:00 1970";
  std::string out(DayOfWeekAbbreviation(date));
  out.append(" ").append(MonthAbbreviation(date.Month));
  out.append(date.Day < 10 ? "  " : " ");
  out.append(std::to_string(date.Day)).append(" ");
  out.append(time.IsTimeOfDay() ? time.Text : "00:00").append(":00 ");
  out.append(std::to_string(date.Year));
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

bool NeedsQuoting(std::string_view line) {
  size_t n = 0;
  while (n < line.size() && line[n] == '>') ++n;
  return line.substr(n, 5) == "From ";
}

}  // namespace

void AppendMboxMessage(const MessageFields& fields,
                       std::string_view mail_domain, std::string_view line_end,
                       std::string_view message, std::string* mbox) {
  mbox->append("From ")
      .append(EnvelopeSender(fields.SenderId, mail_domain))
      .append(" ")
      .append(EnvelopeDate(fields.MessageDate, fields.MessageTime))
      .append(line_end);
  size_t pos = 0;
  while (pos < message.size()) {
    size_t end = message.find('\n', pos);
    end = end == std::string_view::npos ? message.size() : end + 1;
    const std::string_view line = message.substr(pos, end - pos);
    if (NeedsQuoting(line)) mbox->push_back('>');
    AppendLineWithEnd(line, line_end, mbox);
    pos = end;
  }
}

MboxWriter::MboxWriter(std::string_view mail_domain, std::string_view line_end,
                       std::vector<Failure>* failures)
    : mail_domain_(mail_domain), line_end_(line_end), failures_(failures) {}

void MboxWriter::Start(const std::string& path) {
  path_ = path;
  pending_.clear();
  std::string reason;
  if (!file_.Open(path_, &reason)) Fail(reason);
}

void MboxWriter::Add(const MessageFields& fields, std::string_view message) {
  if (!file_.IsOpen()) return;
  const size_t before = pending_.size();
  try {
    AppendMboxMessage(fields, mail_domain_, line_end_, message, &pending_);
  } catch (const std::bad_alloc&) {
    // The message is in its file but cannot be in the mbox, which would
    // then not hold the run's messages: it is given up, and the run goes
    // on.
    pending_.resize(before);
    file_.Discard();
    Fail(kNotEnoughMemory);
    return;
  }
  if (pending_.size() >= kMboxChunk) WritePending();
}

void MboxWriter::Finish() {
  if (!file_.IsOpen()) return;
  WritePending();
  std::string reason;
  if (file_.IsOpen() && !file_.Commit(&reason)) Fail(reason);
}

// Writes the text collected so far; on failure the temporary file is gone and
// the failure recorded.
void MboxWriter::WritePending() {
  std::string reason;
  if (!file_.Write(pending_, &reason)) Fail(reason);
  pending_.clear();
  // A huge message needed a huge buffer; the next ones do not.
  if (pending_.capacity() > 4 * kMboxChunk) std::string().swap(pending_);
}

void MboxWriter::Fail(std::string_view reason) {
  failures_->push_back({path_, Activity::kWritingMbox, std::string(reason)});
}

}  // namespace plimber
