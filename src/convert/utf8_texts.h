// A message's texts in UTF-8, for message files written in UTF-8: the
// handle, subject and body converted by the system's converter, asked once
// for each character (CharacterConverter) and readied once for each code
// page.
#ifndef PLIMBER_CONVERT_UTF8_TEXTS_H_
#define PLIMBER_CONVERT_UTF8_TEXTS_H_

#include <string>

#include "convert/character_converter.h"
#include "convert/code_page.h"
#include "convert/message_fields.h"
#include "convert/message_text.h"
#include "convert/mime_words.h"

namespace plimber {

class Utf8Texts {
 public:
  // Sets *texts to the handle, subject and body of `fields`, read in
  // `code_page`, in UTF-8 and labelled so; they stay valid until the next
  // call. Returns false, with *texts as it was, when a byte of them does not
  // convert. When the system cannot convert the code page at all, *error
  // says why, the first time only; every message of that code page then
  // stays in it. A body of more than kBodyInPieces bytes is converted a
  // piece at a time, here to see that it converts and again as it is
  // written (MimeTexts::BodyInPieces).
  bool Convert(const MessageFields& fields, const CodePage& code_page,
               MimeTexts* texts, std::string* error);

 private:
  CharacterConverters converters_;
  std::string handle_, subject_, body_;  // reused from message to message
  CodedBody coded_;                      // a body converted in pieces
};

// Whether `text` is all whole UTF-8 characters.
bool IsUtf8(std::string_view text);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_UTF8_TEXTS_H_
