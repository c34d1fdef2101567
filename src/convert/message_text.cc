#include "convert/message_text.h"

#include <algorithm>

#include "convert/quoted_printable.h"

namespace plimber {
namespace {

// A coded body is read and written in pieces of about this many bytes.
constexpr size_t kPiece = size_t{64} << 10;

// Where the piece of `text` that starts at `begin` ends: after its last LF,
// or, in a line longer than a piece, after the last whole character of the
// piece.
size_t PieceEnd(std::string_view text, size_t begin,
                const CodePage& code_page) {
  const size_t most = begin + kPiece;
  if (most >= text.size()) return text.size();
  const size_t lf = text.substr(begin, kPiece).rfind('\n');
  if (lf != std::string_view::npos) return begin + lf + 1;
  size_t end = begin;
  for (;;) {
    const size_t n = code_page.CharSize(text, end);
    if (end + n > most) break;
    end += n;
  }
  return end > begin ? end : most;
}

// Hands `body`, written as it says, to `take` in pieces made in
// *converted and *written. False when `take` stops, or when a piece does
// not convert.
bool WriteCodedBody(const CodedBody& body, platform::PieceTaker& take,
                    std::string* converted, std::string* written) {
  const std::string_view bytes = body.Bytes;
  QuotedPrintableEncoder encoder;
  if (body.ToUtf8 == nullptr) {
    // The log's own bytes, which are all there: only the encoding is made
    // piece by piece.
    for (size_t pos = 0; pos < bytes.size();) {
      written->clear();
      pos = encoder.Encode(bytes, pos, std::min(pos + kPiece, bytes.size()),
                           /*whole_rest=*/true, written, nullptr);
      if (!take.Take(*written, /*lasting=*/false)) return false;
    }
    return true;
  }
  // Converted piece by piece; with quoted-printable, the last bytes of a
  // converted piece wait for the next, as their encoding looks past them.
  converted->clear();
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t end = PieceEnd(bytes, pos, *body.BytesCodePage);
    if (!body.ToUtf8->Append(bytes.substr(pos, end - pos), converted))
      return false;
    pos = end;
    const bool last = pos == bytes.size();
    if (!body.QuotedPrintable) {
      if (!take.Take(*converted, /*lasting=*/false)) return false;
      converted->clear();
      continue;
    }
    const size_t keep = QuotedPrintableEncoder::kLookAhead;
    const size_t stop =
        last ? converted->size()
             : (converted->size() > keep ? converted->size() - keep : 0);
    written->clear();
    const size_t reached =
        encoder.Encode(*converted, 0, stop, last, written, nullptr);
    converted->erase(0, reached);
    if (!written->empty() && !take.Take(*written, /*lasting=*/false))
      return false;
  }
  return true;
}

// Counts what it is handed and, when asked, whether it needs quoting.
class Measure : public platform::PieceTaker {
 public:
  explicit Measure(bool need) : need_(need) {}
  bool Take(std::string_view piece, bool) override {
    size += piece.size();
    if (need_) quoting.Add(piece);
    return true;
  }
  uint64_t size = 0;
  QuotedPrintableNeed quoting;

 private:
  const bool need_;
};

}  // namespace

bool MeasureCodedBody(const CodedBody& body, uint64_t* size,
                      bool* needs_quoting, std::string* buffer) {
  Measure measure(!body.QuotedPrintable);
  std::string written;
  if (!WriteCodedBody(body, measure, buffer, &written)) return false;
  *size = measure.size;
  *needs_quoting = !body.QuotedPrintable && measure.quoting.Needed();
  return true;
}

void MessageText::Set(std::string_view head, std::string_view body,
                      std::string_view tail) {
  head_ = head;
  body_ = body;
  tail_ = tail;
  coded_ = false;
}

void MessageText::Set(std::string_view head, const CodedBody& body,
                      std::string_view tail) {
  head_ = head;
  body_ = {};
  tail_ = tail;
  coded_ = true;
  coded_body_ = body;
}

uint64_t MessageText::Size() const {
  return head_.size() + (coded_ ? coded_body_.Size : body_.size()) +
         tail_.size();
}

bool MessageText::Pieces(platform::PieceTaker& take) const {
  if (!take.Take(head_, /*lasting=*/true)) return false;
  if (coded_) {
    if (!WriteCodedBody(coded_body_, take, &converted_, &written_))
      return false;
    // A huge body needed huge pieces; the next ones do not.
    if (converted_.capacity() > 4 * kPiece) std::string().swap(converted_);
    if (written_.capacity() > 4 * kPiece) std::string().swap(written_);
  } else if (!body_.empty() && !take.Take(body_, /*lasting=*/true)) {
    return false;
  }
  return tail_.empty() || take.Take(tail_, /*lasting=*/true);
}

void AppendBytes(const platform::ByteSource& bytes, std::string* out) {
  out->reserve(out->size() + bytes.Size());
  platform::AppendedPieces appender(out);
  bytes.Pieces(appender);
}

}  // namespace plimber
