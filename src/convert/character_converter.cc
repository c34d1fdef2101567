#include "convert/character_converter.h"

#include "global/utf8.h"

namespace plimber {

CharacterConverter::Answer CharacterConverter::Ask(std::string_view character) {
  piece_.clear();
  if (!transcoder_.Append(character, &piece_)) return kNoConversion;
  if (piece_.empty() || piece_.size() > 3) return kLong;
  Answer a = static_cast<Answer>(piece_.size()) << 24;
  for (size_t i = 0; i < piece_.size(); ++i)
    a |= static_cast<Answer>(static_cast<unsigned char>(piece_[i])) << (8 * i);
  if (piece_.size() >= 2 && Utf8CharSize(piece_, 0) == piece_.size()) {
    const unsigned code = CodePoint(piece_, 0, piece_.size());
    if (!IsNoText(code) && code != 0x2028 && code != 0x2029) a |= kText;
  }
  return a;
}

bool CharacterConverter::Append(std::string_view text, std::string* out) {
  const size_t size = text.size();
  const size_t start = out->size();
  // Room for three bytes for each byte of the text, as an answer is stored
  // three bytes at a time.
  out->resize(start + 3 * size);
  char* to = out->data() + start;
  size_t pos = 0;
  while (pos < size) {
    CopyAscii(text, &pos, &to);
    if (pos == size) break;
    const size_t n = code_page_.CharSize(text, pos);
    const Answer a = AnswerFor(text, pos, n);
    if (Length(a) == 0) {
      // A character that does not convert, or one the answers cannot hold:
      // the converter takes the whole text, as it would have.
      out->resize(start);
      return transcoder_.Append(text, out);
    }
    to = Put(a, to);
    pos += n;
  }
  out->resize(static_cast<size_t>(to - out->data()));
  return true;
}

CharacterConverter* CharacterConverters::Ready(const CodePage& code_page,
                                               std::string* error) {
  for (const Entry& entry : entries_)
    if (&entry.converter->code_page() == &code_page)
      return entry.open ? entry.converter.get() : nullptr;
  Entry& entry = entries_.emplace_back();
  entry.converter = std::make_unique<CharacterConverter>(code_page);
  entry.open = entry.converter->Open(error);
  return entry.open ? entry.converter.get() : nullptr;
}

}  // namespace plimber
