/*
 * Turns raw header text into tokens for MIME fields and joins tokens into folded lines.
 * NeedsEncodedWords tells which way a text goes: EncodedWords cuts it between characters and wraps
 * each piece in Base64, while plain text can pass through AsciiPhrase. AtomSafe and LocalPart
 * write bytes they can't keep as "%XX". AppendFoldedField breaks lines only between tokens, so the
 * rooms given to EncodedWords must already allow for the field name and the blank before each
 * word.
 */
#include "convert/mime_words.h"

#include <cstdint>
#include <cstring>

namespace plimber {
namespace {

constexpr size_t kLongestEncodedWord = 75;

bool IsPrintableAscii(unsigned char c) { return c >= 0x20 && c < 0x7F; }

bool IsAtomChar(unsigned char c) {
  // strchr also finds the null that ends its string, so without the c != 0 test a null byte would
  // pass as an atom character.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9') ||
         (c != 0 && std::strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr);
}

void AppendHex(unsigned char c, std::string* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out->push_back('%');
  out->push_back(kHex[c >> 4]);
  out->push_back(kHex[c & 15]);
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

// Whether `text` is words of atom characters separated by blanks.
bool IsAtomPhrase(std::string_view text) {
  // Stays false for empty or all-blank text, which AsciiPhrase then quotes.
  bool any = false;
  for (const char c : text) {
    if (c == ' ') continue;
    if (!IsAtomChar(static_cast<unsigned char>(c))) return false;
    any = true;
  }
  return any;
}

}  // namespace

std::string Base64(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    uint32_t group = 0;
    for (size_t k = 0; k < 3; ++k)
      group =
          group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    // n bytes give n + 1 characters, then padding: "f" makes the group 0x660000, whose first two
    // sextets, 25 and 32, give "Zg", followed by "==".
    for (size_t k = 0; k < 4; ++k)
      out.push_back(k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=');
  }
  return out;
}

std::vector<std::string> EncodedWords(const CodePage& code_page,
                                      std::string_view text, size_t first_room,
                                      size_t room) {
  const std::string head = "=?" + std::string(code_page.MimeCharset) + "?B?";
  const size_t frame = head.size() + 2;  // and the closing "?="
  // The most bytes a word of `width` characters can carry.
  auto capacity = [&](size_t width) {
    if (width > kLongestEncodedWord) width = kLongestEncodedWord;
    // Rounds down to whole base64 groups. For Shift_JIS the frame is 16, so a width of 75 leaves
    // 59 characters, 14 groups or 42 bytes. A width no larger than the frame gives 0, and the word
    // then takes one character and runs over its room.
    return width > frame ? (width - frame) / 4 * 3 : 0;
  };
  std::vector<std::string> words;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t limit = capacity(words.empty() ? first_room : room);
    size_t end = pos;
    while (end < text.size()) {
      // CharSize must return at least 1 here, or the loop would not advance.
      const size_t n = code_page.CharSize(text, end);
      // A word always takes at least one character, so that the text ends.
      if (end + n - pos > limit && end > pos) break;
      end += n;
    }
    words.push_back(head + Base64(text.substr(pos, end - pos)) + "?=");
    pos = end;
  }
  return words;
}

bool NeedsEncodedWords(std::string_view text) {
  for (const char c : text)
    if (!IsPrintableAscii(static_cast<unsigned char>(c))) return true;
  return text.find("=?") != std::string_view::npos;
}

void AppendFoldedField(std::string_view name,
                       const std::vector<std::string>& tokens,
                       std::string* out) {
  out->append(name).append(":");
  size_t line = name.size() + 1;
  for (const std::string& token : tokens) {
    // The second test keeps the first token on the name's line however long it is, so no line
    // holds the name alone.
    if (line + 1 + token.size() > kMimeLineLimit && line > name.size() + 1) {
      out->append("\r\n");
      line = 0;
    }
    out->push_back(' ');
    out->append(token);
    line += 1 + token.size();
  }
  out->append("\r\n");
}

std::string AtomSafe(std::string_view text) {
  std::string safe;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // '%' is an atom character but is escaped too, so that a '%' in the result always starts an
    // escape.
    if (IsAtomChar(byte) && byte != '%')
      safe.push_back(c);
    else
      AppendHex(byte, &safe);
  }
  return safe;
}

std::string LocalPart(std::string_view text) {
  std::string printable;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsPrintableAscii(byte))
      printable.push_back(c);
    else
      AppendHex(byte, &printable);
  }
  // Judged after escaping: '%' is an atom character, so an escaped byte alone does not force
  // quotes.
  bool dot_atom = !printable.empty() && printable.front() != '.' &&
                  printable.back() != '.' &&
                  printable.find("..") == std::string::npos;
  for (const char c : printable)
    dot_atom =
        dot_atom && (c == '.' || IsAtomChar(static_cast<unsigned char>(c)));
  return dot_atom ? printable : Quoted(printable);
}

std::string AsciiPhrase(std::string_view text) {
  return IsAtomPhrase(text) ? std::string(text) : Quoted(text);
}

}  // namespace plimber
