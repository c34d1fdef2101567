#include "convert/message_writer.h"

#include <cstring>
#include <vector>

#include "convert/failures.h"
#include "convert/header_parser.h"
#include "convert/mime_words.h"
#include "convert/utf8_texts.h"
#include "platform/file.h"
#include "platform/path.h"

namespace plimber {
namespace {

// The longest date AppendDayMonthYear writes, "dd mmm yyyy", and the
// longest text it keeps as it stands.
constexpr size_t kLongestDate = 11;

bool Contains(std::string_view line, char c) {
  return line.find(c) != std::string_view::npos;
}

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

// The message's MIME texts: in UTF-8 when asked for and every byte
// converts, else the log's own; a message kept in its code page is counted.
MimeTexts TextsOf(const LogContext& context, Workspace& work,
                  LogReport& report) {
  const CodePage& code_page = *work.LogCodePage;
  MimeTexts texts = LogTexts(work.Fields, code_page);
  if (!context.Options.Utf8) return texts;
  std::string error;
  if (!work.ToUtf8.Convert(work.Fields, code_page, &texts, &error)) {
    ++report.KeptInCodePage;
    if (!error.empty())
      context.Failures.push_back(
          {report.LogPath, Activity::kConvertingLog, error});
  }
  return texts;
}

// Composes the message of work.Fields into work.Composed; with MIME, from
// `texts`, and the Message-Id carries `number_suffix`, the one the
// message's file name gets.
void Compose(const LogContext& context, std::string_view folder,
             std::string_view number_suffix, const MimeTexts& texts,
             const LogReport& report, Workspace& work) {
  const ConversionOptions& options = context.Options;
  if (options.Mime) {
    const MimeOrigin origin{options.ServiceMailDomain,
                            platform::FileNameOf(folder), number_suffix,
                            report.Name, &work.Ancestors};
    ComposeMimeMessage(work.Fields, texts, origin, &work.Composed);
  } else {
    ComposeMessage(work.Fields, options.ServiceMailDomain, &work.Composed);
  }
}

// Whether the file at `path` holds exactly `bytes`.
bool FileHolds(const std::string& path, std::string_view bytes) {
  std::string held, ignored;
  return platform::ReadWholeFile(path, &held, &ignored) && held == bytes;
}

// Writes work.Composed to work.EmlPath, a file `name` (number `n` of the
// names of `base`) that this run has not written, and hands it to the
// copies; on failure the log is failed. `message` tells the message from
// others of its number.
bool WriteNewFile(const LogContext& context, std::string_view base, int n,
                  std::string_view name, uint64_t message, Workspace& work,
                  LogReport& report) {
  std::string error;
  if (!platform::WriteWholeFile(work.EmlPath, work.Composed, &error)) {
    FailLog(Activity::kWritingMessage, work.EmlPath, error, &report,
            &context.Failures);
    return false;
  }
  context.Written.Add(base, n, name, message);
  ++report.MessagesWritten;
  for (MessageSink* copy : context.Copies)
    copy->Add(work.Fields, work.Composed);
  return true;
}

// Confirmation: a header stays flagged only when the next line holds both
// ':' and '/'; the line after the last is empty.
void ConfirmHeaders(LogBuffer& log) {
  const size_t count = log.LineCount();
  for (size_t i = 1; i <= count; ++i) {
    if (log.HeaderFlags[i] == 0) continue;
    const std::string_view next = log.Line(i + 1);
    if (!Contains(next, ':') || !Contains(next, '/')) log.HeaderFlags[i] = 0;
  }
}

}  // namespace

void WriteMessages(const LogContext& context, std::string_view folder,
                   Workspace& work, LogReport& report) {
  LogBuffer& log = work.Log;
  ConfirmHeaders(log);
  // The walk: every confirmed header opens a message; the line after it is
  // its date line, whatever that line is. A message that cannot be written
  // is recorded and the others are still written.
  const CodePage& code_page = *work.LogCodePage;
  const bool chains = context.Options.Mime;
  work.Replies.Clear();
  const size_t count = log.LineCount();
  for (size_t line = 1; line <= count; ++line) {
    if (log.HeaderFlags[line] == 0) continue;
    ParseHeaderLine(log.Line(line), code_page, &work.LineColumns, &work.Fields);
    ParseDateLine(log.Line(line + 1), code_page, &work.LineColumns,
                  &work.Fields);
    line = CollectBody(log, line + 1, &work.Fields.Body);
    if (chains) {
      const MessageFields& f = work.Fields;
      work.Replies.Chain(f.ReplyNumber, &work.Ancestors);
      work.Replies.Add(f.MessageNumber, f.ReplyNumber);
    }
    WriteEml(context, folder, work, report);
  }
}

size_t CollectBody(const LogBuffer& log, size_t date_line, std::string* body) {
  body->clear();
  size_t line = date_line;
  while (line < log.LineCount() && log.Flag(line + 1) == 0) {
    ++line;
    body->append(log.Line(line));
    body->append("\r\n");
  }
  return line;
}

bool WriteEml(const LogContext& context, std::string_view folder,
              Workspace& work, LogReport& report) {
  const MimeTexts texts =
      context.Options.Mime ? TextsOf(context, work, report) : MimeTexts{};
  Compose(context, folder, "", texts, report, work);
  // The message as it would be under its own name: files written with
  // other bytes are passed over unread (with --mime the bytes under a name
  // of the form NNNNN-2 differ in their Message-Id only, so they are made
  // only for a name the message may go to).
  const uint64_t message = WrittenFiles::Fingerprint(work.Composed);
  int composed = 1;
  // Names already written in this run are never written again; a name the
  // run has not written is free, even if an earlier run left a file there.
  // In a folder whose names the run has forgotten, every file there counts
  // as written.
  const bool forgotten = context.Written.Forgotten();
  const std::string base =
      EmlFileName(*work.LogCodePage, work.Fields.MessageNumber, "");
  for (int n = context.Written.FirstCandidate(base, message);; ++n) {
    const std::string suffix = n == 1 ? "" : "-" + std::to_string(n);
    const std::string name =
        n == 1
            ? base
            : EmlFileName(*work.LogCodePage, work.Fields.MessageNumber, suffix);
    platform::JoinPath(folder, name, &work.EmlPath);
    const bool written = context.Written.Contains(name);
    const bool free =
        !written && !(forgotten && platform::FileExists(work.EmlPath));
    if (!free && written && !context.Written.MayHold(name, message)) continue;
    if (context.Options.Mime && composed != n) {
      Compose(context, folder, suffix, texts, report, work);
      composed = n;
    }
    if (free) {
      if (n > 1) ++report.RepeatedNumbers;
      return WriteNewFile(context, base, n, name, message, work, report);
    }
    if (FileHolds(work.EmlPath, work.Composed)) {
      // The same message again, in the file it was written to.
      ++report.RepeatedNumbers;
      return true;
    }
  }
}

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

std::string EmlFileName(const CodePage& code_page,
                        std::string_view message_number,
                        std::string_view suffix) {
  std::string name;
  for (size_t pos = 0; pos < message_number.size();) {
    const size_t n = code_page.CharSize(message_number, pos);
    const unsigned char c = static_cast<unsigned char>(message_number[pos]);
    const bool plain = n == 1 && c >= 0x20 && c < 0x7F &&
                       std::strchr("\\/:*?\"<>|", c) == nullptr;
    name.push_back(plain ? static_cast<char>(c) : '_');
    pos += n;
  }
  return name.append(suffix).append(".eml");
}

}  // namespace plimber
