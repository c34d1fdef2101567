// The pieces of a MIME header that today's mail readers expect: encoded
// words for text outside ASCII, quoting of addresses and message IDs, and
// folding of long header lines. Text stays bytes in the log's code page;
// encoded words carry those bytes in base64 under the code page's charset.
#ifndef PLIMBER_CONVERT_MIME_WORDS_H_
#define PLIMBER_CONVERT_MIME_WORDS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "convert/code_page.h"

namespace plimber {

// The texts of a message as its MIME form carries them, and the code page
// they are in, whose charset labels them: the fields' own bytes, or their
// UTF-8 version.
struct CodedBody;
struct MimeTexts {
  const CodePage* Charset = &ShiftJis();
  std::string_view HandleName;
  std::string_view Subject;
  std::string_view Body;
  // A body too big to be converted whole: Body in the log's code page,
  // which this converts a piece at a time as it is written
  // (message_text.h); null for a body that Body holds as it goes out.
  const CodedBody* BodyInPieces = nullptr;
};

// Lines of a header that holds encoded words stay within this many
// characters.
inline constexpr size_t kMimeLineLimit = 76;

std::string Base64(std::string_view bytes);

// `text` as "=?charset?B?...?=" words, each holding whole characters of the
// code page: the first at most `first_room` characters long, the others at
// most `room` (and never more than 75, the longest an encoded word may be).
std::vector<std::string> EncodedWords(const CodePage& code_page,
                                      std::string_view text, size_t first_room,
                                      size_t room);

// Whether header text must go into encoded words: bytes outside printable
// ASCII, or a "=?" that a reader would take for the start of one.
bool NeedsEncodedWords(std::string_view text);

// Appends "Name: " and the tokens separated by blanks, folding the line
// before a token that would take it past kMimeLineLimit; ends with CR LF.
void AppendFoldedField(std::string_view name,
                       const std::vector<std::string>& tokens,
                       std::string* out);

// `text` with every byte that cannot stand in a dot-atom part (anything
// but letters, digits and !#$&'*+-/=?^_`{|}~) written as "%XX".
std::string AtomSafe(std::string_view text);

// A local part for an address: the text itself when it is a dot-atom,
// else a quoted string; bytes outside printable ASCII become "%XX".
std::string LocalPart(std::string_view text);

// A display name of printable ASCII as a phrase: as it stands when it is
// words of atom characters, else a quoted string.
std::string AsciiPhrase(std::string_view text);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MIME_WORDS_H_
