#include "convert/quoted_printable.h"

#include <cstring>

namespace plimber {
namespace {

// A quoted-printable line holds at most this many characters, its soft
// line break's "=" included.
constexpr size_t kLineLength = 76;

bool IsControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

bool IsLineEnd(std::string_view text, size_t at) {
  return at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n';
}

}  // namespace

bool NeedsQuotedPrintable(std::string_view body) {
  size_t line_start = 0;
  for (size_t i = 0; i < body.size(); ++i) {
    const auto c = static_cast<unsigned char>(body[i]);
    if (c >= 0x20 && c != 0x7F) continue;
    if (IsLineEnd(body, i)) {
      if (i - line_start > kMaxMessageLine) return true;
      line_start = i + 2;
      ++i;
      continue;
    }
    if (IsControl(c)) return true;  // a lone CR or LF among them
  }
  return body.size() - line_start > kMaxMessageLine;
}

void AppendQuotedPrintable(std::string_view body, std::string* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out->reserve(out->size() + body.size() + body.size() / 2);
  size_t column = 0;
  for (size_t i = 0; i < body.size(); ++i) {
    if (IsLineEnd(body, i)) {
      out->append("\r\n");
      column = 0;
      ++i;
      continue;
    }
    const auto c = static_cast<unsigned char>(body[i]);
    const bool at_line_end = i + 1 == body.size() || IsLineEnd(body, i + 1);
    const bool literal = (c > 0x20 && c < 0x7F && c != '=') ||
                         ((c == ' ' || c == '\t') && !at_line_end);
    size_t width = literal ? 1 : 3;
    // The last character of a line may take the place of the "=".
    const size_t room = at_line_end ? kLineLength : kLineLength - 1;
    if (column + width > room) {
      out->append("=\r\n");
      column = 0;
    }
    if (column == 0 && body.substr(i, 5) == "From ") width = 3;
    if (width == 1) {
      out->push_back(static_cast<char>(c));
    } else {
      out->push_back('=');
      out->push_back(kHex[c >> 4]);
      out->push_back(kHex[c & 15]);
    }
    column += width;
  }
}

}  // namespace plimber
