// Composing a message's text from its fields: the plain layout, and MIME
// for today's mail readers in the log's code page or in UTF-8. Where the
// text goes is the sinks' business (message_sink.h).
#ifndef PLIMBER_CONVERT_MESSAGE_COMPOSER_H_
#define PLIMBER_CONVERT_MESSAGE_COMPOSER_H_

#include <string>
#include <string_view>
#include <vector>

#include "convert/code_page.h"
#include "convert/message_fields.h"
#include "convert/mime_words.h"

namespace plimber {

// Composes the message text of `fields` in the plain layout, the closing
// CR LF included.
void ComposeMessage(const MessageFields& fields, std::string_view mail_domain,
                    std::string* out);

// Where a MIME message comes from, beside its fields.
struct MimeOrigin {
  std::string_view MailDomain;
  std::string_view FolderName;    // makes the message IDs unique across logs
  std::string_view NumberSuffix;  // "-2" for the second message of a number
  std::string_view LogName;       // the log's file name; none when empty
  // The numbers of the message's ancestors, oldest first and its parent
  // last (ReplyChains); when null, its parent alone.
  const std::vector<std::string_view>* Ancestors = nullptr;
};

// The texts of `fields` as the log holds them, labelled with the charset of
// `code_page` (CP932 for Shift_JIS text with the Windows extensions).
MimeTexts LogTexts(const MessageFields& fields, const CodePage& code_page);

// Composes the message text of `fields` for today's mail readers, with the
// handle, subject and body of `texts`: From names and Subjects outside
// ASCII as encoded words in the texts' charset, the Message-Id unique
// across logs as <NUMBER.FOLDER@domain> (its number with the origin's
// suffix), for a reply In-Reply-To its parent and References the
// ancestors, the Date left out when the log gives no real date and time,
// X-Plimber-Log naming the log, and the MIME fields of 8-bit text in the
// texts' charset. The body is as ComposeMessage writes it.
void ComposeMimeMessage(const MessageFields& fields, const MimeTexts& texts,
                        const MimeOrigin& origin, std::string* out);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_MESSAGE_COMPOSER_H_
