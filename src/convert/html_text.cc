#include "convert/html_text.h"

#include <array>
#include <cstring>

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

// A set of bytes, as a table: the bytes where a pass over a text has work
// to do. The pass copies every stretch between two of them in one go.
using ByteSet = std::array<bool, 256>;

template <typename Marks>
constexpr ByteSet MakeByteSet(Marks marks) {
  ByteSet set{};
  for (unsigned c = 0; c < 256; ++c) set[c] = marks(c);
  return set;
}

// The place of the first byte at or after `pos` that `set` holds, or `end`.
inline size_t NextIn(const ByteSet& set, const unsigned char* p, size_t pos,
                     size_t end) {
  for (; pos + 4 <= end; pos += 4) {
    if (set[p[pos]]) return pos;
    if (set[p[pos + 1]]) return pos + 1;
    if (set[p[pos + 2]]) return pos + 2;
    if (set[p[pos + 3]]) return pos + 3;
  }
  while (pos < end && !set[p[pos]]) ++pos;
  return pos;
}

inline bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Everything but printable ASCII, tab and line feed.
constexpr ByteSet kNotPlainAscii = MakeByteSet([](unsigned c) {
  return !((c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n');
});

// Appends the UTF-8 `text` as a page holds it (PageText::Append); returns the
// bytes given up as U+FFFD.
size_t AppendClean(std::string_view text, std::string* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  size_t lost = 0;
  size_t pos = 0;
  size_t plain = 0;  // where the run of bytes copied as they are begins
  auto flush = [&](size_t end) {
    out->append(text.substr(plain, end - plain));
  };
  while ((pos = NextIn(kNotPlainAscii, p, pos, size)) < size) {
    const unsigned char c = p[pos];
    // Most characters of a Japanese text: three bytes that need no closer
    // look (no overlong form, surrogate or noncharacter can begin so).
    if (c >= 0xE1 && c <= 0xEF && c != 0xED && pos + 2 < size &&
        IsContinuation(p[pos + 1]) && IsContinuation(p[pos + 2]) &&
        (c != 0xEF || (p[pos + 1] != 0xB7 && p[pos + 1] != 0xBF))) {
      pos += 3;
      continue;
    }
    if (c >= 0xC3 && c <= 0xDF && pos + 1 < size &&
        IsContinuation(p[pos + 1])) {
      pos += 2;
      continue;
    }
    if (c < 0x80) {
      flush(pos);
      if (c == '\r' && pos + 1 < size && p[pos + 1] == '\n') {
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
  flush(size);
  return lost;
}

// The bytes of a text that Decode gave, as AppendClean counts them, less the
// marks for characters that did not convert, which count by their own
// bytes: `lost` of them, found by Decode.
size_t MarkedLost(size_t lost, size_t counted, std::string_view decoded) {
  size_t marks = 0;
  for (size_t at = 0; (at = decoded.find('\xFF', at)) != std::string_view::npos;
       ++at)
    ++marks;
  return lost + (counted - marks);
}

// Whether every byte of `text` is ASCII.
bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

constexpr ByteSet kHtmlMarkup = MakeByteSet([](unsigned c) {
  return c == '&' || c == '<' || c == '>' || c == '"' || c == '\'';
});

// What a JavaScript string in double quotes cannot hold as it is: quotes,
// backslashes, controls, "<" (no "</script" or "<!--" may stand in the file)
// and the first byte of U+2028 and U+2029, which end a line.
constexpr ByteSet kJsString = MakeByteSet([](unsigned c) {
  return c < 0x20 || c == '"' || c == '\\' || c == '<' || c == 0x7F ||
         c == 0xE2;
});

// Where the pass of AppendTwice stops: where either text differs from
// well-formed UTF-8 as it stands, or where a character may be one a page
// cannot hold (C1 controls begin with 0xC2, the noncharacters of the Basic
// Multilingual Plane with 0xEF, those of the other planes with 0xF0 to
// 0xF4).
constexpr ByteSet kTwiceStops = MakeByteSet([](unsigned c) {
  return c < 0x20 || c == 0x7F || c == '&' || c == '<' || c == '>' ||
         c == '"' || c == '\'' || c == '\\' || c == 0xC2 || c == 0xE2 ||
         c >= 0xEF;
});

// What each ASCII character that is markup in a page, or that a script
// string cannot hold as it is, becomes in each; empty where it stays as it
// is. The other controls become their pictures in both.
struct Escapes {
  std::string_view Html, Js;
  bool Any() const { return !Html.empty() || !Js.empty(); }
};
constexpr std::array<Escapes, 128> kEscapes = [] {
  std::array<Escapes, 128> e{};
  e['\n'] = {"", "\\n"};
  e['\t'] = {"", "\\x09"};
  e['&'] = {"&amp;", ""};
  e['>'] = {"&gt;", ""};
  e['\''] = {"&#39;", ""};
  // No "</script" or "<!--" may stand in the script.
  e['<'] = {"&lt;", "\\x3c"};
  e['"'] = {"&quot;", "\\\""};
  e['\\'] = {"", "\\\\"};
  return e;
}();

// Appends the well-formed UTF-8 `text` as a page holds it (as AppendClean
// does) to *html escaped as AppendEscaped escapes and to *js as
// AppendJsString does, in one pass; returns the bytes given up as U+FFFD.
size_t AppendTwice(std::string_view text, std::string* html, std::string* js) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  size_t lost = 0;
  // Where the stretch of each text that is copied as it stands begins.
  size_t html_plain = 0, js_plain = 0;
  const auto flush = [&](std::string* out, size_t* plain, size_t end) {
    out->append(text.substr(*plain, end - *plain));
  };
  // Both texts get `both` in place of the `n` bytes at `pos`.
  const auto replace = [&](size_t pos, size_t n, std::string_view both) {
    flush(html, &html_plain, pos);
    flush(js, &js_plain, pos);
    html->append(both);
    js->append(both);
    html_plain = js_plain = pos + n;
  };
  // Only *js gets `escape` in place of the `n` bytes at `pos`.
  const auto js_only = [&](size_t pos, size_t n, std::string_view escape) {
    flush(js, &js_plain, pos);
    js->append(escape);
    js_plain = pos + n;
  };
  const auto html_only = [&](size_t pos, std::string_view reference) {
    flush(html, &html_plain, pos);
    html->append(reference);
    html_plain = pos + 1;
  };
  size_t pos = 0;
  while ((pos = NextIn(kTwiceStops, p, pos, size)) < size) {
    const unsigned char c = p[pos];
    if (c < 0x80 && kEscapes[c].Any()) {
      const Escapes& e = kEscapes[c];
      if (!e.Html.empty()) html_only(pos, e.Html);
      if (!e.Js.empty()) js_only(pos, 1, e.Js);
      ++pos;
      continue;
    }
    if (c < 0x80) {
      if (c == '\r' && pos + 1 < size && p[pos + 1] == '\n') {
        // CR LF: the LF alone stays.
        replace(pos, 1, {});
      } else {
        std::string picture;
        AppendControlPicture(c, &picture);
        replace(pos, 1, picture);
      }
      ++pos;
      continue;
    }
    if (c == 0xE2) {
      // U+2028 and U+2029 end a line in a script.
      if (pos + 2 < size && p[pos + 1] == 0x80 &&
          (p[pos + 2] == 0xA8 || p[pos + 2] == 0xA9)) {
        js_only(pos, 3, p[pos + 2] == 0xA8 ? "\\u2028" : "\\u2029");
        pos += 3;
      } else {
        ++pos;
      }
      continue;
    }
    // 0xC2 or 0xEF to 0xF4: a C1 control or a noncharacter, or not.
    const size_t n = c == 0xC2 ? 2 : c == 0xEF ? 3 : 4;
    if (pos + n <= size && IsNoText(CodePoint(text, pos, n))) {
      replace(pos, n, kReplacement);
      lost += n;
      pos += n;
    } else {
      ++pos;
    }
  }
  flush(html, &html_plain, size);
  flush(js, &js_plain, size);
  return lost;
}

}  // namespace

size_t PageText::Append(std::string_view text, const CodePage& code_page,
                        std::string* out, std::string* error) {
  // UTF-8 already.
  if (code_page.System.IconvName.empty()) return AppendClean(text, out);
  CharacterConverter* converter = converters_.Ready(code_page, error);
  // Every code page of the table keeps ASCII as it is, as Decode takes it
  // too: a text of ASCII alone (most fields of a header) needs no
  // converter.
  if (IsAscii(text)) return AppendClean(text, out);
  return AppendDecoded(text, code_page, converter, out);
}

size_t PageText::AppendTwice(std::string_view text, const CodePage& code_page,
                             std::string* html, std::string* js,
                             std::string* error) {
  // UTF-8 is made well-formed first.
  if (code_page.System.IconvName.empty()) {
    clean_.clear();
    const size_t lost = AppendClean(text, &clean_);
    return lost + html::AppendTwice(clean_, html, js);
  }
  CharacterConverter* converter = converters_.Ready(code_page, error);
  // ASCII is well-formed UTF-8 as it is; so is what the converter gives.
  if (IsAscii(text)) return html::AppendTwice(text, html, js);
  if (converter != nullptr &&
      AppendTwicePlain(text, code_page, converter, html, js))
    return 0;
  converted_.clear();
  const size_t lost = Decode(text, code_page, converter, &converted_);
  if (lost == 0) return html::AppendTwice(converted_, html, js);
  clean_.clear();
  const size_t marks = AppendClean(converted_, &clean_);
  return MarkedLost(lost, marks, converted_) +
         html::AppendTwice(clean_, html, js);
}

size_t PageText::AppendDecoded(std::string_view text, const CodePage& code_page,
                               CharacterConverter* converter,
                               std::string* out) {
  converted_.clear();
  const size_t lost = Decode(text, code_page, converter, &converted_);
  const size_t marks = AppendClean(converted_, out);
  return lost == 0 ? marks : MarkedLost(lost, marks, converted_);
}

size_t PageText::Decode(std::string_view text, const CodePage& code_page,
                        CharacterConverter* converter, std::string* out) {
  const size_t size = text.size();
  // Room for what the characters' answers of at most three bytes take:
  // three bytes for each byte of the text, as an answer is stored three
  // bytes at a time. A longer answer makes room of its own.
  size_t at = out->size();
  out->resize(at + 3 * size);
  char* to = out->data() + at;
  size_t lost = 0;
  size_t pos = 0;
  while (pos < size) {
    CharacterConverter::CopyAscii(text, &pos, &to);
    if (pos == size) break;
    const size_t n = code_page.CharSize(text, pos);
    const CharacterConverter::Answer a =
        converter == nullptr ? CharacterConverter::kNoConversion
                             : converter->AnswerFor(text, pos, n);
    if (CharacterConverter::Length(a) != 0) {
      // The common case: one to three bytes, stored as three.
      to = CharacterConverter::Put(a, to);
    } else if (a == CharacterConverter::kNoConversion) {
      *to++ = '\xFF';
      lost += n;
    } else {
      at = static_cast<size_t>(to - out->data());
      out->resize(at);
      if (!converter->transcoder().Append(text.substr(pos, n), out)) {
        out->push_back('\xFF');
        lost += n;
      }
      at = out->size();
      out->resize(at + 3 * (size - pos));
      to = out->data() + at;
    }
    pos += n;
  }
  out->resize(static_cast<size_t>(to - out->data()));
  return lost;
}

namespace {

// Text on its way to a string, gathered in a small buffer of its own and
// appended in pieces, so that a character costs a few stores.
class Gathered {
 public:
  explicit Gathered(std::string* out) : out_(out) {}
  // Makes room for `n` bytes (at most kSize).
  void Room(size_t n) {
    if (kSize - used_ < n) Flush();
  }
  // Puts the first `n` of three bytes, after Room(3).
  void Put3(const char* three, size_t n) {
    std::memcpy(buffer_ + used_, three, 3);
    used_ += n;
  }
  void Put(std::string_view bytes) {
    if (bytes.size() > kSize - used_) {
      Flush();
      if (bytes.size() > kSize / 2) {
        out_->append(bytes);
        return;
      }
    }
    std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void Flush() {
    out_->append(buffer_, used_);
    used_ = 0;
  }

  static constexpr size_t kSize = 512;

 private:
  std::string* out_;
  char buffer_[kSize];
  size_t used_ = 0;
};

// Where the pass of AppendTwicePlain stops in a text of a code page:
// everything but the ASCII that both a page and a script hold as it is.
constexpr ByteSet kPlainStops = MakeByteSet([](unsigned c) {
  return c >= 0x80 || c < 0x20 || c == 0x7F || c == '&' || c == '<' ||
         c == '>' || c == '"' || c == '\'' || c == '\\';
});

}  // namespace

bool PageText::AppendTwicePlain(std::string_view text,
                                const CodePage& code_page,
                                CharacterConverter* converter,
                                std::string* html, std::string* js) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  const size_t html_size = html->size(), js_size = js->size();
  Gathered h(html), j(js);
  const auto both = [&](std::string_view bytes) {
    h.Put(bytes);
    j.Put(bytes);
  };
  size_t pos = 0;
  while (pos < size) {
    const size_t stop = NextIn(kPlainStops, p, pos, size);
    if (stop > pos) both(text.substr(pos, stop - pos));
    if (stop == size) break;
    pos = stop;
    const unsigned char c = p[pos];
    if (c >= 0x80) {
      // A run of characters beyond ASCII, as most of a Japanese text is.
      do {
        const size_t n = code_page.CharSize(text, pos);
        const CharacterConverter::Answer a = converter->AnswerFor(text, pos, n);
        if ((a & CharacterConverter::kText) == 0) {
          html->resize(html_size);
          js->resize(js_size);
          return false;
        }
        const char bytes[3] = {static_cast<char>(a & 0xFF),
                               static_cast<char>((a >> 8) & 0xFF),
                               static_cast<char>((a >> 16) & 0xFF)};
        h.Room(3);
        j.Room(3);
        h.Put3(bytes, CharacterConverter::Length(a));
        j.Put3(bytes, CharacterConverter::Length(a));
        pos += n;
      } while (pos < size && p[pos] >= 0x80);
      continue;
    }
    // ASCII as html::AppendTwice takes it.
    if (const Escapes& e = kEscapes[c]; e.Any()) {
      h.Put(e.Html.empty() ? text.substr(pos, 1) : e.Html);
      j.Put(e.Js.empty() ? text.substr(pos, 1) : e.Js);
    } else if (c == '\r' && pos + 1 < size && p[pos + 1] == '\n') {
      // CR LF: the LF alone stays.
    } else {
      std::string picture;
      AppendControlPicture(c, &picture);
      both(picture);
    }
    ++pos;
  }
  h.Flush();
  j.Flush();
  return true;
}

void AppendEscaped(std::string_view text, std::string* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  size_t plain = 0;
  for (size_t pos = 0; (pos = NextIn(kHtmlMarkup, p, pos, size)) < size;
       plain = ++pos) {
    out->append(text.substr(plain, pos - plain));
    switch (p[pos]) {
      case '&':
        out->append("&amp;");
        break;
      case '<':
        out->append("&lt;");
        break;
      case '>':
        out->append("&gt;");
        break;
      case '"':
        out->append("&quot;");
        break;
      default:
        out->append("&#39;");
        break;
    }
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
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  size_t plain = 0;
  for (size_t pos = 0; (pos = NextIn(kJsString, p, pos, size)) < size;) {
    const unsigned char c = p[pos];
    if (c == 0xE2) {
      // U+2028 and U+2029 only; any other character of that lead byte
      // stays as it is.
      if (pos + 2 < size && p[pos + 1] == 0x80 &&
          (p[pos + 2] == 0xA8 || p[pos + 2] == 0xA9)) {
        out->append(text.substr(plain, pos - plain));
        out->append(p[pos + 2] == 0xA8 ? "\\u2028" : "\\u2029");
        plain = pos += 3;
      } else {
        ++pos;
      }
      continue;
    }
    out->append(text.substr(plain, pos - plain));
    if (c == '\n') {
      out->append("\\n");
    } else if (c == '"' || c == '\\') {
      out->push_back('\\');
      out->push_back(static_cast<char>(c));
    } else {
      out->append("\\x").push_back(kHex[c >> 4]);
      out->push_back(kHex[c & 0xF]);
    }
    plain = ++pos;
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
