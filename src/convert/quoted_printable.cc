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

// What the encoder appends to: the text itself, or only its length.
class Output {
 public:
  Output(std::string* out, uint64_t* size) : out_(out), size_(size) {}
  void Append(std::string_view bytes) {
    if (out_ != nullptr) {
      out_->append(bytes);
    } else {
      *size_ += bytes.size();
    }
  }
  void Byte(char c) {
    if (out_ != nullptr) {
      out_->push_back(c);
    } else {
      ++*size_;
    }
  }
  void Escaped(unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    if (out_ != nullptr) {
      const char escaped[3] = {'=', kHex[c >> 4], kHex[c & 15]};
      out_->append(escaped, 3);
    } else {
      *size_ += 3;
    }
  }

 private:
  std::string* out_;
  uint64_t* size_;
};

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

void QuotedPrintableNeed::Add(std::string_view piece) {
  for (size_t i = 0; i < piece.size() && !needed_; ++i) {
    const auto c = static_cast<unsigned char>(piece[i]);
    if (cr_) {
      // A CR is a line end with the LF after it, else a CR alone.
      cr_ = false;
      if (c != '\n') {
        needed_ = true;
        break;
      }
      line_ = 0;
      continue;
    }
    if (c == '\r') {
      cr_ = true;
    } else if (IsControl(c) || ++line_ > kMaxMessageLine) {
      // A control byte, or a line too long however it ends.
      needed_ = true;
    }
  }
}

bool QuotedPrintableNeed::Needed() const {
  // A CR at the very end is one alone.
  return needed_ || cr_;
}

void AppendQuotedPrintable(std::string_view body, std::string* out) {
  out->reserve(out->size() + body.size() + body.size() / 2);
  QuotedPrintableEncoder encoder;
  encoder.Encode(body, 0, body.size(), /*whole_rest=*/true, out, nullptr);
}

size_t QuotedPrintableEncoder::Encode(std::string_view text, size_t begin,
                                      size_t end, bool whole_rest,
                                      std::string* out, uint64_t* size) {
  Output put(out, size);
  size_t column = column_;
  size_t i = begin;
  for (; i < end; ++i) {
    if (IsLineEnd(text, i)) {
      put.Append("\r\n");
      column = 0;
      ++i;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    const bool at_line_end =
        (whole_rest && i + 1 == text.size()) || IsLineEnd(text, i + 1);
    const bool literal = (c > 0x20 && c < 0x7F && c != '=') ||
                         ((c == ' ' || c == '\t') && !at_line_end);
    size_t width = literal ? 1 : 3;
    // The last character of a line may take the place of the "=".
    const size_t room = at_line_end ? kLineLength : kLineLength - 1;
    if (column + width > room) {
      put.Append("=\r\n");
      column = 0;
    }
    if (column == 0 && text.substr(i, 5) == "From ") width = 3;
    if (width == 1) {
      put.Byte(static_cast<char>(c));
    } else {
      put.Escaped(c);
    }
    column += width;
  }
  column_ = column;
  return i;
}

}  // namespace plimber
