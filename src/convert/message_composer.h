// Composing a message's text from its fields: the plain layout, and MIME
// for today's mail readers in the log's code page or in UTF-8. Where the
// text goes is the sinks' business (message_sink.h).
#ifndef PLIMBER_CONVERT_MESSAGE_COMPOSER_H_
#define PLIMBER_CONVERT_MESSAGE_COMPOSER_H_

#include <string>
#include <string_view>
#include <vector>

#include "convert/code_page.h"
#include "convert/message_dates.h"
#include "convert/message_fields.h"
#include "convert/message_text.h"
#include "convert/mime_words.h"
#include "convert/reply_chains.h"

namespace plimber {

// Composes the message text of `fields` in the plain layout into *text:
// the header and the empty line after it, made in *head, then the body as
// the log holds it and the CR LF pair that closes the message.
void ComposeMessage(const MessageFields& fields, std::string_view mail_domain,
                    std::string* head, MessageText* text);
// The same text, whole, in *out.
void ComposeMessage(const MessageFields& fields, std::string_view mail_domain,
                    std::string* out);

// Where a MIME message comes from, beside its fields.
struct MimeOrigin {
  std::string_view MailDomain;
  std::string_view FolderName;    // makes the message IDs unique across logs
  std::string_view NumberSuffix;  // "-2" for the second message of a number
  std::string_view LogName;       // the log's file name; none when empty
  // The messages the message answers, oldest first and its parent last
  // (ReplyChains); when null, its parent alone, as the message of its
  // number without a suffix.
  const std::vector<Ancestor>* Ancestors = nullptr;
  // The date the message goes out with when its date line gives no real
  // date (MessageDates); when null, its own.
  const BorrowedDate* Date = nullptr;
  // The charset of the log's own bytes, for what the texts do not hold (the
  // ID's columns, the date line's text); when null, the texts' charset.
  const CodePage* LogCharset = nullptr;
};

// The charset that labels text of `code_page` as the log holds it: CP932
// for every Shift_JIS log, the code page the logs' systems use and the one
// UTF-8 is converted from, so that a byte is one character across all
// messages; the code page itself for the others.
const CodePage& LogCharsetOf(const CodePage& code_page);

// The texts of `fields` as the log holds them, labelled LogCharsetOf.
MimeTexts LogTexts(const MessageFields& fields, const CodePage& code_page);

// The local part of the From address of a message without a member ID
// (its ID's columns empty, or holding more than printable ASCII).
inline constexpr std::string_view kUnknownSender = "unknown";

// Composes the message text of `fields` for today's mail readers, with the
// handle, subject and body of `texts`: From names and Subjects outside
// ASCII as encoded words in the texts' charset, the address kUnknownSender
// for a message without a member ID (the ID's text its name when it has no
// handle), the Message-Id unique across logs as <NUMBER.FOLDER@domain>
// (its number with the origin's suffix), for a reply In-Reply-To its parent
// and References the ancestors, each by the ID its message was given (a
// number the log did not give before: <NUMBER.FOLDER.LOG@domain>, which
// no message of another log has), the Date of the message or the one the
// origin lends it (with X-Plimber-Date keeping the date line's own text),
// X-Plimber-Log naming the log, and the MIME fields of text in the texts'
// charset: 8bit, or quoted-printable for a body that 8bit cannot carry
// (NeedsQuotedPrintable). The body decodes to what ComposeMessage writes.
// The text goes into *text, made in *head but for a body written as the
// texts hold it, or converted in pieces as it is written (kBodyInPieces).
void ComposeMimeMessage(const MessageFields& fields, const MimeTexts& texts,
                        const MimeOrigin& origin, std::string* head,
                        MessageText* text);
// The same text, whole, in *out.
void ComposeMimeMessage(const MessageFields& fields, const MimeTexts& texts,
                        const MimeOrigin& origin, std::string* out);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MESSAGE_COMPOSER_H_
