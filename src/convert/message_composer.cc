#include "convert/message_composer.h"

#include <string>
#include <vector>

#include "convert/mime_words.h"
#include "convert/utf8_texts.h"

namespace plimber {
namespace {

// The longest date AppendDayMonthYear writes, "dd mmm yyyy", and the
// longest text it keeps as it stands.
constexpr size_t kLongestDate = 11;

// "<NUMBER.FOLDER@domain>", each part made safe for a message ID. Kept
// within the 998 characters a header line may have, however long the
// folder's name.
std::string UniqueMessageId(std::string_view number, std::string_view folder,
                            std::string_view mail_domain) {
  constexpr size_t kMaxIdLeft = 900;
  std::string id = AtomSafe(number);
  const std::string folder_part = AtomSafe(folder);
  if (!folder_part.empty()) id.append(".").append(folder_part);
  if (id.size() > kMaxIdLeft) {
    size_t cut = kMaxIdLeft;
    // Never inside a "%XX".
    while (cut > 0 && (id[cut - 1] == '%' || (cut > 1 && id[cut - 2] == '%')))
      --cut;
    id.resize(cut);
  }
  return "<" + id + "@" + std::string(mail_domain) + ">";
}

// "Date: d mmm yyyy HH:MM:00 +0900"; the parts are as the log gives them.
void AppendDateField(const MessageFields& f, std::string* out) {
  out->append("Date: ");
  AppendDayMonthYear(f.MessageDate, out);
  out->append(" ").append(f.MessageTime.Text).append(":00 +0900\r\n");
}

// From: the handle without the blank that ends it, then the address.
void AppendMimeFrom(const MessageFields& f, const MimeTexts& texts,
                    std::string_view mail_domain, std::string* out) {
  const CodePage& code_page = *texts.Charset;
  std::string_view name = texts.HandleName;
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  const std::string address =
      "<" + LocalPart(f.SenderId) + "@" + std::string(mail_domain) + ">";
  std::vector<std::string> tokens;
  constexpr size_t kFromRoom = kMimeLineLimit - sizeof("From: ") + 1;
  if (!name.empty()) {
    const std::string phrase = AsciiPhrase(name);
    if (!NeedsEncodedWords(name) &&
        phrase.size() + 1 + address.size() <= kFromRoom)
      tokens.push_back(phrase);
    else
      tokens = EncodedWords(code_page, name, kFromRoom, kMimeLineLimit - 1);
  }
  tokens.push_back(address);
  AppendFoldedField("From", tokens, out);
}

// "Name: text", the text as it stands when it is printable ASCII that fits
// the line, else as encoded words of `code_page`.
void AppendTextField(std::string_view name, std::string_view text,
                     const CodePage& code_page, std::string* out) {
  const size_t room = kMimeLineLimit - name.size() - 2;
  if (!NeedsEncodedWords(text) && text.size() <= room) {
    out->append(name).append(": ").append(text).append("\r\n");
    return;
  }
  AppendFoldedField(
      name, EncodedWords(code_page, text, room, kMimeLineLimit - 1), out);
}

// In-Reply-To and References of a reply: its parent, and its ancestors
// oldest first.
void AppendReplyFields(const MessageFields& f, const MimeOrigin& origin,
                       std::string* out) {
  if (f.ReplyNumber.empty()) return;
  out->append("In-Reply-To: ")
      .append(
          UniqueMessageId(f.ReplyNumber, origin.FolderName, origin.MailDomain))
      .append("\r\n");
  std::vector<std::string> ids;
  if (origin.Ancestors == nullptr || origin.Ancestors->empty()) {
    ids.push_back(
        UniqueMessageId(f.ReplyNumber, origin.FolderName, origin.MailDomain));
  } else {
    for (const std::string_view number : *origin.Ancestors)
      ids.push_back(
          UniqueMessageId(number, origin.FolderName, origin.MailDomain));
  }
  AppendFoldedField("References", ids, out);
}

}  // namespace

void ComposeMessage(const MessageFields& f, std::string_view mail_domain,
                    std::string* out) {
  // The frame of the fields is less than this many bytes. With room for the
  // whole message made first, a long line is copied once, not regrown.
  constexpr size_t kFrame = 96;
  out->clear();
  out->reserve(kFrame + f.HandleName.size() + f.SenderId.size() +
               mail_domain.size() + f.Subject.size() + kLongestDate +
               f.MessageDate.Text.size() + f.MessageTime.Text.size() +
               f.MessageNumber.size() + f.ReplyNumber.size() + f.Body.size());
  out->append("From: ").append(f.HandleName).append(" <").append(f.SenderId);
  out->append("@").append(mail_domain).append(">\r\n");
  out->append("Subject: ").append(f.Subject).append("\r\n");
  AppendDateField(f, out);
  out->append("Message-Id: <").append(f.MessageNumber).append(">\r\n");
  out->append("References: <").append(f.ReplyNumber).append(">\r\n");
  out->append("\r\n");
  out->append(f.Body);
  out->append("\r\n\r\n");
}

MimeTexts LogTexts(const MessageFields& f, const CodePage& code_page) {
  const bool windows =
      &code_page == &ShiftJis() &&
      (UsesWindowsExtensions(f.HandleName) ||
       UsesWindowsExtensions(f.Subject) || UsesWindowsExtensions(f.Body));
  return {windows ? &WindowsShiftJis() : &code_page, f.HandleName, f.Subject,
          f.Body};
}

void ComposeMimeMessage(const MessageFields& f, const MimeTexts& texts,
                        const MimeOrigin& origin, std::string* out) {
  out->clear();
  AppendMimeFrom(f, texts, origin.MailDomain, out);
  AppendTextField("Subject", texts.Subject, *texts.Charset, out);
  // A date the log gives as it stands is no real date.
  if (f.MessageDate.IsCalendarDate() && f.MessageTime.IsTimeOfDay())
    AppendDateField(f, out);
  out->append("Message-Id: ")
      .append(
          UniqueMessageId(f.MessageNumber + std::string(origin.NumberSuffix),
                          origin.FolderName, origin.MailDomain))
      .append("\r\n");
  AppendReplyFields(f, origin, out);
  // File names are UTF-8, or bytes of the log's own system.
  if (!origin.LogName.empty())
    AppendTextField("X-Plimber-Log", origin.LogName,
                    IsUtf8(origin.LogName) ? Utf8() : *texts.Charset, out);
  out->append("MIME-Version: 1.0\r\n");
  out->append("Content-Type: text/plain; charset=")
      .append(texts.Charset->MimeCharset)
      .append("\r\n");
  out->append("Content-Transfer-Encoding: 8bit\r\n");
  out->append("\r\n");
  out->append(texts.Body);
  out->append("\r\n\r\n");
}

}  // namespace plimber
