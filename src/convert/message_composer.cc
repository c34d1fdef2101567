#include "convert/message_composer.h"

#include <string>
#include <vector>

#include "convert/mime_words.h"
#include "convert/quoted_printable.h"
#include "convert/utf8_texts.h"

namespace plimber {
namespace {

// What closes every message after its body.
constexpr std::string_view kMessageEnd = "\r\n\r\n";

// The longest date AppendDayMonthYear writes, "dd mmm yyyy", and the
// longest text it keeps as it stands.
constexpr size_t kLongestDate = 11;

// The most of a message ID's left part, within the 998 characters a header
// line may have however long the folder's or the log's name; the part of
// an ID for a message outside the log leaves room for the log's name.
constexpr size_t kMaxIdLeft = 900;
constexpr size_t kMaxOutsideIdStart = 600;

// `id` cut to at most `limit` bytes, never inside a "%XX".
void CutId(size_t limit, std::string* id) {
  if (id->size() <= limit) return;
  size_t cut = limit;
  while (cut > 0 &&
         ((*id)[cut - 1] == '%' || (cut > 1 && (*id)[cut - 2] == '%')))
    --cut;
  id->resize(cut);
}

// "NUMBER.FOLDER", each part made safe for a message ID: a part never
// holds a dot.
std::string IdLeft(std::string_view number, std::string_view folder) {
  std::string id = AtomSafe(number);
  const std::string folder_part = AtomSafe(folder);
  if (!folder_part.empty()) id.append(".").append(folder_part);
  return id;
}

// "<NUMBER.FOLDER@domain>".
std::string UniqueMessageId(std::string_view number, std::string_view folder,
                            std::string_view mail_domain) {
  std::string id = IdLeft(number, folder);
  CutId(kMaxIdLeft, &id);
  return "<" + id + "@" + std::string(mail_domain) + ">";
}

// The ID a reply gives a number of its log: that of the message the log
// gave under it, with its suffix; for a number the log did not give before,
// one that names the log, "<NUMBER.FOLDER.LOG@domain>", whose extra dot no
// message's own ID has, so that threads of different logs never meet.
std::string AncestorId(const Ancestor& a, const MimeOrigin& origin) {
  if (a.InLog || origin.LogName.empty())
    return UniqueMessageId(std::string(a.Number).append(a.Suffix),
                           origin.FolderName, origin.MailDomain);
  std::string id = IdLeft(a.Number, origin.FolderName);
  CutId(kMaxOutsideIdStart, &id);
  std::string log = AtomSafe(origin.LogName);
  CutId(kMaxIdLeft - kMaxOutsideIdStart - 1, &log);
  return "<" + id + "." + log + "@" + std::string(origin.MailDomain) + ">";
}

// "Date: d mmm yyyy HH:MM:00 +0900"; the parts are as the log gives them.
void AppendDateField(const LogDate& date, const LogTime& time,
                     std::string* out) {
  out->append("Date: ");
  AppendDayMonthYear(date, out);
  out->append(" ").append(time.Text).append(":00 +0900\r\n");
}

// Whether the ID's columns hold a member ID: printable ASCII.
bool IsMemberId(std::string_view id) {
  if (id.empty()) return false;
  for (const char c : id)
    if (static_cast<unsigned char>(c) < 0x20 ||
        static_cast<unsigned char>(c) > 0x7E)
      return false;
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// From: the handle without the blank that ends it, then the address; for a
// message without a member ID the placeholder address, and the text of the
// ID's columns as the name when there is no handle.
void AppendMimeFrom(const MessageFields& f, const MimeTexts& texts,
                    const MimeOrigin& origin, const CodePage& log_charset,
                    std::string* out) {
  const CodePage* code_page = texts.Charset;
  std::string_view name = texts.HandleName;
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  const bool member = IsMemberId(f.SenderId);
  if (!member && name.empty()) {
    name = TrimBlanks(f.SenderId);
    code_page = &log_charset;
  }
  const std::string address =
      "<" + (member ? LocalPart(f.SenderId) : std::string(kUnknownSender)) +
      "@" + std::string(origin.MailDomain) + ">";
  std::vector<std::string> tokens;
  constexpr size_t kFromRoom = kMimeLineLimit - sizeof("From: ") + 1;
  if (!name.empty()) {
    const std::string phrase = AsciiPhrase(name);
    if (!NeedsEncodedWords(name) &&
        phrase.size() + 1 + address.size() <= kFromRoom)
      tokens.push_back(phrase);
    else
      tokens = EncodedWords(*code_page, name, kFromRoom, kMimeLineLimit - 1);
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

// Date: the message's own when its date line gives a real one, else the
// one the origin lends it, with the date line's text in X-Plimber-Date.
void AppendMimeDate(const MessageFields& f, const MimeOrigin& origin,
                    const CodePage& log_charset, std::string* out) {
  if (HasRealDate(f)) {
    AppendDateField(f.MessageDate, f.MessageTime, out);
    return;
  }
  if (origin.Date != nullptr && origin.Date->Date != nullptr)
    AppendDateField(*origin.Date->Date, *origin.Date->Time, out);
  std::string text = f.MessageDate.Text;
  if (!f.MessageTime.Text.empty())
    text.append(text.empty() ? "" : " ").append(f.MessageTime.Text);
  if (!text.empty()) AppendTextField("X-Plimber-Date", text, log_charset, out);
}

// In-Reply-To and References of a reply: its parent, and its ancestors
// oldest first.
void AppendReplyFields(const MessageFields& f, const MimeOrigin& origin,
                       std::string* out) {
  if (f.ReplyNumber.empty()) return;
  std::vector<std::string> ids;
  if (origin.Ancestors == nullptr || origin.Ancestors->empty()) {
    ids.push_back(AncestorId({f.ReplyNumber, "", true}, origin));
  } else {
    for (const Ancestor& a : *origin.Ancestors)
      ids.push_back(AncestorId(a, origin));
  }
  out->append("In-Reply-To: ").append(ids.back()).append("\r\n");
  AppendFoldedField("References", ids, out);
}

}  // namespace

void ComposeMessage(const MessageFields& f, std::string_view mail_domain,
                    std::string* head, MessageText* text) {
  // The frame of the fields is less than this many bytes. With room for the
  // whole header made first, a long line is copied once, not regrown.
  constexpr size_t kFrame = 96;
  std::string* out = head;
  out->clear();
  out->reserve(kFrame + f.HandleName.size() + f.SenderId.size() +
               mail_domain.size() + f.Subject.size() + kLongestDate +
               f.MessageDate.Text.size() + f.MessageTime.Text.size() +
               f.MessageNumber.size() + f.ReplyNumber.size());
  out->append("From: ").append(f.HandleName).append(" <").append(f.SenderId);
  out->append("@").append(mail_domain).append(">\r\n");
  out->append("Subject: ").append(f.Subject).append("\r\n");
  AppendDateField(f.MessageDate, f.MessageTime, out);
  out->append("Message-Id: <").append(f.MessageNumber).append(">\r\n");
  out->append("References: <").append(f.ReplyNumber).append(">\r\n");
  out->append("\r\n");
  text->Set(*head, f.Body, kMessageEnd);
}

void ComposeMessage(const MessageFields& f, std::string_view mail_domain,
                    std::string* out) {
  std::string head;
  MessageText text;
  ComposeMessage(f, mail_domain, &head, &text);
  out->clear();
  AppendBytes(text, out);
}

const CodePage& LogCharsetOf(const CodePage& code_page) {
  return &code_page == &ShiftJis() ? WindowsShiftJis() : code_page;
}

MimeTexts LogTexts(const MessageFields& f, const CodePage& code_page) {
  return {&LogCharsetOf(code_page), f.HandleName, f.Subject, f.Body};
}

void ComposeMimeMessage(const MessageFields& f, const MimeTexts& texts,
                        const MimeOrigin& origin, std::string* head,
                        MessageText* text) {
  const CodePage& log_charset =
      origin.LogCharset != nullptr ? *origin.LogCharset : *texts.Charset;
  std::string* out = head;
  out->clear();
  AppendMimeFrom(f, texts, origin, log_charset, out);
  AppendTextField("Subject", texts.Subject, *texts.Charset, out);
  AppendMimeDate(f, origin, log_charset, out);
  out->append("Message-Id: ")
      .append(
          UniqueMessageId(f.MessageNumber + std::string(origin.NumberSuffix),
                          origin.FolderName, origin.MailDomain))
      .append("\r\n");
  AppendReplyFields(f, origin, out);
  // File names are UTF-8, or bytes of the log's own system.
  if (!origin.LogName.empty())
    AppendTextField("X-Plimber-Log", origin.LogName,
                    IsUtf8(origin.LogName) ? Utf8() : log_charset, out);
  out->append("MIME-Version: 1.0\r\n");
  out->append("Content-Type: text/plain; charset=")
      .append(texts.Charset->MimeCharset)
      .append("\r\n");
  // A body converted in pieces knows already; the log's own bytes are
  // looked at here.
  CodedBody coded;
  const bool in_pieces = texts.BodyInPieces != nullptr;
  if (in_pieces) coded = *texts.BodyInPieces;
  const bool quoted =
      in_pieces ? coded.QuotedPrintable : NeedsQuotedPrintable(texts.Body);
  out->append("Content-Transfer-Encoding: ")
      .append(quoted ? "quoted-printable" : "8bit")
      .append("\r\n\r\n");
  if (!quoted && !in_pieces) {
    text->Set(*head, texts.Body, kMessageEnd);
  } else if (in_pieces || texts.Body.size() > kBodyInPieces) {
    if (!in_pieces) {
      coded.Bytes = texts.Body;
      bool needs_quoting = false;
      std::string buffer;
      MeasureCodedBody(coded, &coded.Size, &needs_quoting, &buffer);
    }
    text->Set(*head, coded, kMessageEnd);
  } else {
    AppendQuotedPrintable(texts.Body, out);
    text->Set(*head, std::string_view(), kMessageEnd);
  }
}

void ComposeMimeMessage(const MessageFields& f, const MimeTexts& texts,
                        const MimeOrigin& origin, std::string* out) {
  std::string head;
  MessageText text;
  ComposeMimeMessage(f, texts, origin, &head, &text);
  out->clear();
  AppendBytes(text, out);
}

}  // namespace plimber
