/*
 * Rewrites a message for a mailbox as it streams through, and gathers small pieces into bigger
 * ones. A piece may end anywhere in a line, so a last CR or a possible "From " start is held as
 * flags and counts until the next piece or the end decides it. Each message therefore needs Finish
 * after its last Take, and gathered bytes need a last Flush.
 */
#include "convert/message_sink.h"

namespace plimber {
namespace {

constexpr std::string_view kFrom = "From ";

}  // namespace

MailboxLines::MailboxLines(std::string_view line_end, bool quote_from,
                           platform::PieceTaker& out)
    : line_end_(line_end), quote_from_(quote_from), out_(out) {}

// Once out_ refuses a piece, ok_ stays false and later calls hand over nothing until Finish resets
// it.
bool MailboxLines::Put(std::string_view bytes, bool lasting) {
  if (ok_ && !bytes.empty()) ok_ = out_.Take(bytes, lasting);
  return ok_;
}

void MailboxLines::PutHeld(bool quoted) {
  static constexpr std::string_view kQuotes =
      ">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>";
  if (quoted) Put(">", true);
  for (uint64_t left = gt_; left > 0;) {
    const size_t n =
        left < kQuotes.size() ? static_cast<size_t>(left) : kQuotes.size();
    Put(kQuotes.substr(0, n), true);
    left -= n;
  }
  Put(kFrom.substr(0, from_), true);
  gt_ = 0;
  from_ = 0;
  line_start_ = false;
}

// If one piece ends in ">>Fr" and the next begins "om ", gt_ is 2 and from_ runs from 2 to 5, so
// ">>>From " goes out. A byte that does not match is left at the returned position for Take.
size_t MailboxLines::Quote(std::string_view piece, size_t pos) {
  for (; pos < piece.size(); ++pos) {
    const char c = piece[pos];
    if (from_ == 0 && c == '>') {
      ++gt_;
    } else if (c == kFrom[from_]) {
      if (++from_ == kFrom.size()) {
        PutHeld(/*quoted=*/true);
        return pos + 1;
      }
    } else {
      PutHeld(/*quoted=*/false);
      return pos;
    }
  }
  return pos;
}

bool MailboxLines::Take(std::string_view piece, bool lasting) {
  size_t pos = 0;
  while (pos < piece.size() && ok_) {
    if (cr_) {
      // The CR that came last ends a line with this LF; else it stays.
      cr_ = false;
      if (piece[pos] == '\n') {
        Put(line_end_, true);
        ++pos;
        line_start_ = true;
        continue;
      }
      Put("\r", true);
    }
    if (line_start_) {
      if (!quote_from_) {
        line_start_ = false;
      } else {
        pos = Quote(piece, pos);
        if (line_start_) break;  // the piece ended before the line told
        continue;
      }
    }
    const size_t lf = piece.find('\n', pos);
    if (lf == std::string_view::npos) {
      // The line goes on in the next piece; a CR at the end waits for it.
      size_t stop = piece.size();
      if (piece[stop - 1] == '\r') {
        --stop;
        cr_ = true;
      }
      Put(piece.substr(pos, stop - pos), lasting);
      break;
    }
    if (lf > pos && piece[lf - 1] == '\r') {
      Put(piece.substr(pos, lf - 1 - pos), lasting);
      Put(line_end_, true);
    } else {
      Put(piece.substr(pos, lf + 1 - pos), lasting);
    }
    pos = lf + 1;
    line_start_ = true;
  }
  return ok_;
}

bool MailboxLines::Finish() {
  // A message that ends in "From" without the space goes out unquoted.
  if (line_start_ && (gt_ > 0 || from_ > 0)) PutHeld(/*quoted=*/false);
  if (cr_) Put("\r", true);
  const bool ok = ok_;
  ok_ = true;
  line_start_ = true;
  cr_ = false;
  gt_ = 0;
  from_ = 0;
  return ok;
}

bool GatheredPieces::Take(std::string_view piece, bool) {
  if (buffer_.size() + piece.size() > size_ && !Flush()) return false;
  // Order holds: with a piece this big, any gathered bytes push the sum past size_ and were
  // flushed above.
  if (piece.size() >= size_) return out_.Take(piece, /*lasting=*/false);
  buffer_.append(piece);
  return true;
}

bool GatheredPieces::Flush() {
  if (buffer_.empty()) return true;
  const bool ok = out_.Take(buffer_, /*lasting=*/false);
  buffer_.clear();
  return ok;
}

}  // namespace plimber
