// A composed message as its outputs take it: its bytes in pieces
// (platform::ByteSource), so that a body the layout writes as the log holds
// it is written from the log's own bytes, and a body too big to be
// converted whole is converted a piece at a time as it is written, never
// held whole.
#ifndef PLIMBER_CONVERT_MESSAGE_TEXT_H_
#define PLIMBER_CONVERT_MESSAGE_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/code_page.h"
#include "platform/file.h"
#include "platform/transcode.h"

namespace plimber {

// A body that must be converted (to UTF-8, to quoted-printable) and has
// more bytes than this is converted piece by piece each time it is
// written; a smaller one is converted once, whole.
inline constexpr size_t kBodyInPieces = size_t{1} << 20;

// A body written other than as the log holds it: converted to UTF-8, or
// as quoted-printable, or both.
struct CodedBody {
  std::string_view Bytes;  // as the log holds them
  // Converts them to UTF-8 first, when not null; they are in BytesCodePage.
  platform::Utf8Transcoder* ToUtf8 = nullptr;
  const CodePage* BytesCodePage = &ShiftJis();
  // Then writes them as quoted-printable (AppendQuotedPrintable), as a body
  // that is not converted always is.
  bool QuotedPrintable = true;
  uint64_t Size = 0;  // the bytes once written (MeasureCodedBody)
};

// Whether each piece of `body` converts to UTF-8 (when it is to be
// converted): false when one does not. Sets *size to the bytes the body
// is written with, and, without QuotedPrintable, *needs_quoting to whether
// those bytes need it (NeedsQuotedPrintable). `buffer` is working storage.
bool MeasureCodedBody(const CodedBody& body, uint64_t* size,
                      bool* needs_quoting, std::string* buffer);

class MessageText : public platform::ByteSource {
 public:
  // The text is `head`, `body` and `tail`, one after another; each must stay
  // as it is for as long as the text is used.
  void Set(std::string_view head, std::string_view body = {},
           std::string_view tail = {});
  // The text is `head`, then `body` written as it says, then `tail`.
  void Set(std::string_view head, const CodedBody& body, std::string_view tail);

  // What comes first: the message's header up to and with the empty line
  // that ends it, and perhaps more.
  std::string_view Head() const { return head_; }
  uint64_t Size() const override;
  // The pieces of a coded body are made in storage of the text's own:
  // used by one thread at a time.
  bool Pieces(platform::PieceTaker& take) const override;

 private:
  std::string_view head_, body_, tail_;
  bool coded_ = false;
  CodedBody coded_body_;
  mutable std::string converted_, written_;  // a coded body's piece in hand
};

// Appends what `bytes` hands over to *out.
void AppendBytes(const platform::ByteSource& bytes, std::string* out);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MESSAGE_TEXT_H_
