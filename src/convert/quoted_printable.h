// Message bodies that 8bit cannot carry: a line longer than a message line
// may be, or a byte that a mail store may change (NUL and the other control
// bytes, a CR or LF that is no line end). Such a body goes as
// quoted-printable, whose lines are short ASCII and which gives back every
// byte.
#ifndef PLIMBER_CONVERT_QUOTED_PRINTABLE_H_
#define PLIMBER_CONVERT_QUOTED_PRINTABLE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace plimber {

// The longest line a message may have, its CR LF not counted.
inline constexpr size_t kMaxMessageLine = 998;

// Whether `body` (lines ended by CR LF) must go as quoted-printable: a line
// longer than kMaxMessageLine bytes, a CR or LF outside a CR LF, or a
// control byte other than TAB (DEL among them).
bool NeedsQuotedPrintable(std::string_view body);

// Appends `body` as quoted-printable: each CR LF a line end, every other
// byte that is not printable ASCII as "=XX", as are '=', a blank before a
// line end and the "F" of a line that begins "From " (so that an mbox need
// not quote it); lines are broken with "=" to stay within 76 characters.
void AppendQuotedPrintable(std::string_view body, std::string* out);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_QUOTED_PRINTABLE_H_
