#include "convert/html_text.h"

#include "global/utf8.h"

namespace plimber::html {
namespace {

// U+2400 + c: the picture of the control character c, in UTF-8.
void AppendControlPicture(unsigned char c, std::string* out) {
  const unsigned code = c == 0x7F ? 0x2421 : 0x2400 + c;
  out->push_back(static_cast<char>(0xE0 | (code >> 12)));
  out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
  out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
}

// The code point of the UTF-8 character text[pos, pos + n).
unsigned CodePoint(std::string_view text, size_t pos, size_t n) {
  const auto b = [&](size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(text[pos + i]));
  };
  if (n == 1) return b(0);
  if (n == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  if (n == 3)
    return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) |
         (b(3) & 0x3F);
}

// What a page cannot hold of Unicode's own characters: C1 controls and
// noncharacters.
bool IsNoText(unsigned code) {
  return (code >= 0x80 && code <= 0x9F) || (code >= 0xFDD0 && code <= 0xFDEF) ||
         (code & 0xFFFE) == 0xFFFE;
}

// Appends the UTF-8 `text` as a page holds it (PageText::Append); returns the
// bytes given up as U+FFFD.
size_t AppendClean(std::string_view text, std::string* out) {
  size_t lost = 0;
  size_t pos = 0;
  size_t plain = 0;  // where the run of bytes copied as they are begins
  auto flush = [&](size_t end) {
    out->append(text.substr(plain, end - plain));
  };
  while (pos < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c >= 0x20 && c < 0x7F) {
      ++pos;
      continue;
    }
    if (c == '\t' || c == '\n') {
      ++pos;
      continue;
    }
    if (c < 0x80) {
      flush(pos);
      if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
        // CR LF: the LF alone stays.
      } else {
        AppendControlPicture(c, out);
      }
      plain = ++pos;
      continue;
    }
    const size_t n = Utf8CharSize(text, pos);
    if (n == 1 || IsNoText(CodePoint(text, pos, n))) {
      flush(pos);
      out->append(kReplacement);
      lost += n;
      plain = pos + n;
    }
    pos += n;
  }
  flush(pos);
  return lost;
}

}  // namespace

PageText::Converter* PageText::Ready(const CodePage& code_page,
                                     std::string* error) {
  for (const std::unique_ptr<Converter>& converter : converters_)
    if (converter->code_page == &code_page)
      return converter->open ? converter.get() : nullptr;
  auto& converter = converters_.emplace_back(std::make_unique<Converter>());
  converter->code_page = &code_page;
  converter->tried = true;
  converter->open = converter->transcoder.Open(code_page.System, error);
  return converter->open ? converter.get() : nullptr;
}

size_t PageText::Append(std::string_view text, const CodePage& code_page,
                        std::string* out, std::string* error) {
  // UTF-8 already.
  if (code_page.System.IconvName.empty()) return AppendClean(text, out);
  Converter* converter = Ready(code_page, error);
  converted_.clear();
  if (converter != nullptr && converter->transcoder.Append(text, &converted_))
    return AppendClean(converted_, out);
  // Line by line, and only the lines that do not convert character by
  // character.
  size_t lost = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(pos, end - pos);
    converted_.clear();
    if (converter != nullptr &&
        converter->transcoder.Append(line, &converted_)) {
      lost += AppendClean(converted_, out);
    } else {
      lost += AppendByCharacter(line, code_page, converter, out);
    }
    pos = end;
  }
  return lost;
}

size_t PageText::AppendByCharacter(std::string_view text,
                                   const CodePage& code_page,
                                   Converter* converter, std::string* out) {
  size_t lost = 0;
  converted_.clear();
  for (size_t pos = 0; pos < text.size();) {
    const size_t n = code_page.CharSize(text, pos);
    const std::string_view character = text.substr(pos, n);
    pos += n;
    if (n == 1 && static_cast<unsigned char>(character[0]) < 0x80) {
      converted_.append(character);
      continue;
    }
    piece_.clear();
    if (converter != nullptr &&
        converter->transcoder.Append(character, &piece_)) {
      converted_.append(piece_);
    } else {
      lost += n;
      // Marked as a byte no UTF-8 text has, to become U+FFFD below with
      // the others; counted here, by its bytes.
      converted_.push_back('\xFF');
    }
  }
  const size_t marks = AppendClean(converted_, out);
  // AppendClean counted each mark as one byte; the marks' bytes are in
  // `lost` already.
  size_t marked = 0;
  for (const char c : converted_) marked += c == '\xFF' ? 1 : 0;
  return lost + (marks - marked);
}

void AppendEscaped(std::string_view text, std::string* out) {
  size_t plain = 0;
  for (size_t pos = 0; pos < text.size(); ++pos) {
    const char* reference = nullptr;
    switch (text[pos]) {
      case '&':
        reference = "&amp;";
        break;
      case '<':
        reference = "&lt;";
        break;
      case '>':
        reference = "&gt;";
        break;
      case '"':
        reference = "&quot;";
        break;
      case '\'':
        reference = "&#39;";
        break;
      default:
        continue;
    }
    out->append(text.substr(plain, pos - plain)).append(reference);
    plain = pos + 1;
  }
  out->append(text.substr(plain));
}

std::string Escaped(std::string_view text) {
  std::string out;
  AppendEscaped(text, &out);
  return out;
}

void AppendJsString(std::string_view text, std::string* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  size_t plain = 0;
  for (size_t pos = 0; pos < text.size(); ++pos) {
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    const bool separator = c == 0xE2 && pos + 2 < text.size() &&
                           text[pos + 1] == '\x80' &&
                           (text[pos + 2] == '\xA8' || text[pos + 2] == '\xA9');
    if (c >= 0x20 && c != '"' && c != '\\' && c != '<' && c != 0x7F &&
        !separator)
      continue;
    out->append(text.substr(plain, pos - plain));
    if (c == '\n') {
      out->append("\\n");
    } else if (c == '"' || c == '\\') {
      out->push_back('\\');
      out->push_back(static_cast<char>(c));
    } else if (separator) {
      out->append(text[pos + 2] == '\xA8' ? "\\u2028" : "\\u2029");
      pos += 2;
    } else {
      // "<" too, so that no "</script" or "<!--" stands in the file.
      out->append("\\x").push_back(kHex[c >> 4]);
      out->push_back(kHex[c & 0xF]);
    }
    plain = pos + 1;
  }
  out->append(text.substr(plain));
}

void AppendLinkName(std::string_view name, std::string* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                       c == '_' || c == '~';
    if (plain) {
      out->push_back(ch);
    } else {
      out->push_back('%');
      out->push_back(kHex[c >> 4]);
      out->push_back(kHex[c & 0xF]);
    }
  }
}

}  // namespace plimber::html
