#include "convert/message_writer.h"

#include <cstring>

#include "convert/conversion_run.h"
#include "convert/header_parser.h"
#include "convert/mbox.h"
#include "convert/mime_words.h"
#include "platform/file.h"

namespace plimber {
namespace {

bool Contains(std::string_view line, char c) {
  return line.find(c) != std::string_view::npos;
}

// The last component of the output folder's path.
std::string_view FolderNameOf(std::string_view folder) {
  const size_t cut = folder.rfind(platform::kPathSeparator);
  return cut == std::string_view::npos ? folder : folder.substr(cut + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "HH:MM" of a real time of day.
bool IsTimeOfDay(std::string_view t) {
  return t.size() == 5 && IsDigit(t[0]) && IsDigit(t[1]) && t[2] == ':' &&
         IsDigit(t[3]) && IsDigit(t[4]) &&
         (t[0] - '0') * 10 + t[1] - '0' < 24 && t[3] < '6';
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

// Composes the message of Fields into p.Composed; with MIME the Message-Id
// carries `number_suffix`, the one the message's file name gets.
void Compose(Program& p, std::string_view number_suffix) {
  if (p.Options.Mime) {
    ComposeMimeMessage(
        p.Fields, *p.Options.LogCodePage, p.Options.ServiceMailDomain,
        FolderNameOf(p.Run.OutputFolder), number_suffix, &p.Composed);
  } else {
    ComposeMessage(p.Fields, p.Options.ServiceMailDomain, &p.Composed);
  }
}

// Whether the file at `path` holds exactly `bytes`.
bool FileHolds(const std::string& path, std::string_view bytes) {
  std::string held, ignored;
  return platform::ReadWholeFile(path, &held, &ignored) && held == bytes;
}

// Writes p.Composed to Run.EmlPath, a file `name` that this run has not
// written, and adds it to the mbox; on failure the log is recorded as
// failed.
bool WriteNewFile(Program& p, std::string_view name) {
  std::string error;
  if (!platform::WriteWholeFile(p.Run.EmlPath, p.Composed, &error)) {
    FailLog(p, Activity::kWritingMessage, p.Run.EmlPath, error);
    return false;
  }
  p.Written.Add(name);
  ++p.Run.Reports.back().MessagesWritten;
  AddToMbox(p);
  return true;
}

}  // namespace

void WriteMessages(Program& p) {
  LogBuffer& log = p.Log;
  const size_t count = log.LineCount();

  // Confirmation: a header stays flagged only when the next line holds both
  // ':' and '/'; the line after the last is empty.
  for (size_t i = 1; i <= count; ++i) {
    if (log.HeaderFlags[i] == 0) continue;
    const std::string_view next = log.Line(i + 1);
    if (!Contains(next, ':') || !Contains(next, '/')) log.HeaderFlags[i] = 0;
  }

  // The walk: every confirmed header opens a message; the line after it is
  // its date line, whatever that line is. A message that cannot be written
  // is recorded and the others are still written.
  log.LineIndex = 0;
  while (log.LineIndex < count) {
    ++log.LineIndex;
    if (log.HeaderFlags[log.LineIndex] == 0) continue;
    ParseHeaderLine(p);
    ++log.LineIndex;
    ParseDateLine(p);
    CollectBody(p);
    WriteEml(p);
  }
}

void CollectBody(Program& p) {
  LogBuffer& log = p.Log;
  std::string& body = p.Fields.Body;
  body.clear();
  while (log.LineIndex < log.LineCount() && log.Flag(log.LineIndex + 1) == 0) {
    ++log.LineIndex;
    body.append(log.Line(log.LineIndex));
    body.append("\r\n");
  }
}

bool WriteEml(Program& p) {
  RunState& run = p.Run;
  Compose(p, "");
  // Names already written in this run are never written again; a name the
  // run has not written is free, even if an earlier run left a file there.
  // In a folder whose names the run has forgotten, every file there counts
  // as written.
  const bool forgotten = p.Written.Forgotten();
  for (int n = 1;; ++n) {
    const std::string suffix = n == 1 ? "" : "-" + std::to_string(n);
    if (n > 1 && p.Options.Mime) Compose(p, suffix);
    const std::string name =
        EmlFileName(*p.Options.LogCodePage, p.Fields.MessageNumber, suffix);
    run.EmlPath.assign(run.OutputFolder);
    run.EmlPath.push_back(platform::kPathSeparator);
    run.EmlPath.append(name);
    if (!p.Written.Contains(name) &&
        !(forgotten && platform::FileExists(run.EmlPath))) {
      if (n > 1) ++run.Reports.back().RepeatedNumbers;
      return WriteNewFile(p, name);
    }
    if (FileHolds(run.EmlPath, p.Composed)) {
      // The same message again, in the file it was written to.
      ++run.Reports.back().RepeatedNumbers;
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
               mail_domain.size() + f.Subject.size() + f.MessageDate.size() +
               f.MessageTime.size() + f.MessageNumber.size() +
               f.ReplyNumber.size() + f.Body.size());
  out->append("From: ").append(f.HandleName).append(" <").append(f.SenderId);
  out->append("@").append(mail_domain).append(">\r\n");
  out->append("Subject: ").append(f.Subject).append("\r\n");
  out->append("Date: ").append(f.MessageDate).append(" ");
  out->append(f.MessageTime).append(":00 +0900\r\n");
  out->append("Message-Id: <").append(f.MessageNumber).append(">\r\n");
  out->append("References: <").append(f.ReplyNumber).append(">\r\n");
  out->append("\r\n");
  out->append(f.Body);
  out->append("\r\n\r\n");
}

void ComposeMimeMessage(const MessageFields& f, const CodePage& code_page,
                        std::string_view mail_domain,
                        std::string_view folder_name,
                        std::string_view number_suffix, std::string* out) {
  out->clear();
  // From: the handle without the blank that ends it, then the address.
  std::string_view name = f.HandleName;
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

  constexpr size_t kSubjectRoom = kMimeLineLimit - sizeof("Subject: ") + 1;
  if (!NeedsEncodedWords(f.Subject) && f.Subject.size() <= kSubjectRoom) {
    out->append("Subject: ").append(f.Subject).append("\r\n");
  } else {
    AppendFoldedField(
        "Subject",
        EncodedWords(code_page, f.Subject, kSubjectRoom, kMimeLineLimit - 1),
        out);
  }

  // A date the log gives as it stands (not reformatted) is no real date.
  if (!f.MessageDate.empty() && !Contains(f.MessageDate, '/') &&
      IsTimeOfDay(f.MessageTime)) {
    out->append("Date: ").append(f.MessageDate).append(" ");
    out->append(f.MessageTime).append(":00 +0900\r\n");
  }
  out->append("Message-Id: ")
      .append(UniqueMessageId(f.MessageNumber + std::string(number_suffix),
                              folder_name, mail_domain))
      .append("\r\n");
  if (!f.ReplyNumber.empty()) {
    out->append("References: ")
        .append(UniqueMessageId(f.ReplyNumber, folder_name, mail_domain))
        .append("\r\n");
  }
  out->append("MIME-Version: 1.0\r\n");
  out->append("Content-Type: text/plain; charset=")
      .append(code_page.MimeCharset)
      .append("\r\n");
  out->append("Content-Transfer-Encoding: 8bit\r\n");
  out->append("\r\n");
  out->append(f.Body);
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
