/*
 * Gives a message's three texts as UTF-8, setting *texts only once all of them have passed. Texts
 * already in UTF-8 are checked and handed on as they are; others are converted into the members'
 * storage, which the next call overwrites.
 */
#include "convert/utf8_texts.h"

#include "global/utf8.h"

namespace plimber {

bool IsUtf8(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const size_t n = Utf8CharSize(text, pos);
    // Only ASCII takes one byte in UTF-8, so a higher byte of size 1 is no whole character.
    if (n == 1 && static_cast<unsigned char>(text[pos]) >= 0x80) return false;
    pos += n;
  }
  return true;
}

bool Utf8Texts::Convert(const MessageFields& f, const CodePage& code_page,
                        MimeTexts* texts, std::string* error) {
  if (code_page.System.IconvName.empty()) {
    // UTF-8 already.
    if (!IsUtf8(f.HandleName) || !IsUtf8(f.Subject) || !IsUtf8(f.Body))
      return false;
    *texts = {&Utf8(), f.HandleName, f.Subject, f.Body};
    return true;
  }
  CharacterConverter* to_utf8 = converters_.Ready(code_page, error);
  if (to_utf8 == nullptr) return false;
  handle_.clear();
  subject_.clear();
  body_.clear();
  if (!to_utf8->Append(f.HandleName, &handle_) ||
      !to_utf8->Append(f.Subject, &subject_))
    return false;
  if (f.Body.size() > kBodyInPieces) {
    // *texts gets a pointer to coded_, so it has to outlive this call.
    coded_ = {f.Body, &to_utf8->transcoder(), &code_page,
              /*QuotedPrintable=*/false, 0};
    bool quoting = false;
    if (!MeasureCodedBody(coded_, &coded_.Size, &quoting, &body_)) return false;
    // The size was measured without quoted-printable, so it is taken again with it.
    if (quoting) {
      coded_.QuotedPrintable = true;
      MeasureCodedBody(coded_, &coded_.Size, &quoting, &body_);
    }
    // The pieces' storage was for them alone.
    std::string().swap(body_);
    *texts = {&Utf8(), handle_, subject_, f.Body, &coded_};
    return true;
  }
  if (!to_utf8->Append(f.Body, &body_)) return false;
  *texts = {&Utf8(), handle_, subject_, body_};
  return true;
}

}  // namespace plimber
