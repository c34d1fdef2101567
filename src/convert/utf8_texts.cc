#include "convert/utf8_texts.h"

#include "global/utf8.h"

namespace plimber {

bool IsUtf8(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const size_t n = Utf8CharSize(text, pos);
    if (n == 1 && static_cast<unsigned char>(text[pos]) >= 0x80) return false;
    pos += n;
  }
  return true;
}

bool Utf8Texts::Ready(Converter& converter, platform::Utf8Transcoder::From from,
                      std::string* error) {
  if (!converter.tried) {
    converter.tried = true;
    converter.open = converter.transcoder.Open(from, error);
  }
  return converter.open;
}

bool Utf8Texts::Convert(const MessageFields& f, const CodePage& code_page,
                        MimeTexts* texts, std::string* error) {
  if (&code_page == &Utf8()) {
    if (!IsUtf8(f.HandleName) || !IsUtf8(f.Subject) || !IsUtf8(f.Body))
      return false;
    *texts = {&Utf8(), f.HandleName, f.Subject, f.Body};
    return true;
  }
  const bool euc = &code_page == &EucJp();
  Converter& converter = euc ? euc_jp_ : shift_jis_;
  if (!Ready(converter,
             euc ? platform::Utf8Transcoder::From::kEucJp
                 : platform::Utf8Transcoder::From::kShiftJis,
             error))
    return false;
  platform::Utf8Transcoder& to_utf8 = converter.transcoder;
  handle_.clear();
  subject_.clear();
  body_.clear();
  if (!to_utf8.Append(f.HandleName, &handle_) ||
      !to_utf8.Append(f.Subject, &subject_) || !to_utf8.Append(f.Body, &body_))
    return false;
  *texts = {&Utf8(), handle_, subject_, body_};
  return true;
}

}  // namespace plimber
