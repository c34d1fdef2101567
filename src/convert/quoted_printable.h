// Message bodies that 8bit cannot carry: a line longer than a message line
// may be, or a byte that a mail store may change (NUL and the other control
// bytes, a CR or LF that is no line end). Such a body goes as
// quoted-printable, whose lines are short ASCII and which gives back every
// byte.
#ifndef PLIMBER_CONVERT_QUOTED_PRINTABLE_H_
#define PLIMBER_CONVERT_QUOTED_PRINTABLE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plimber {

// The longest line a message may have, its CR LF not counted.
inline constexpr size_t kMaxMessageLine = 998;

// Whether `body` (lines ended by CR LF) must go as quoted-printable: a line
// longer than kMaxMessageLine bytes, a CR or LF outside a CR LF, or a
// control byte other than TAB (DEL among them).
bool NeedsQuotedPrintable(std::string_view body);

// NeedsQuotedPrintable of a body that comes in pieces, one after another.
class QuotedPrintableNeed {
 public:
  void Add(std::string_view piece);
  // The answer for the pieces added, once the last has been.
  bool Needed() const;

 private:
  uint64_t line_ = 0;  // bytes of the line in hand so far
  bool cr_ = false;    // the byte before was a CR
  bool needed_ = false;
};

// Appends `body` as quoted-printable: each CR LF a line end, every other
// byte that is not printable ASCII as "=XX", as are '=', a blank before a
// line end and the "F" of a line that begins "From " (so that an mbox need
// not quote it); lines are broken with "=" to stay within 76 characters.
void AppendQuotedPrintable(std::string_view body, std::string* out);

// AppendQuotedPrintable of a body written a part at a time, each part
// encoded as it comes: what one call gives for the whole body.
class QuotedPrintableEncoder {
 public:
  // Encodes the bytes of text[begin, end), which go on after the bytes
  // encoded before; the bytes of `text` after `end`, as far as they go, are
  // what follows them (`text` holds the rest of the body, or at least four
  // bytes after `end`, when `whole_rest`: all of it). Returns where the
  // encoding stopped: `end`, or one past it when a CR LF stood across it.
  // Appends to *out, or only counts into *size when `out` is null.
  size_t Encode(std::string_view text, size_t begin, size_t end,
                bool whole_rest, std::string* out, uint64_t* size);

  // Bytes a part must keep back for the next, when the body goes on: the
  // encoding of a byte looks this far after it.
  static constexpr size_t kLookAhead = 4;

 private:
  size_t column_ = 0;
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_QUOTED_PRINTABLE_H_
