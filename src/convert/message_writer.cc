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

bool Contains(std::string_view line, char c) {
  return line.find(c) != std::string_view::npos;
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
                            platform::FileNameOf(folder),
                            number_suffix,
                            report.Name,
                            &work.Ancestors,
                            &work.LentDate,
                            &LogCharsetOf(*work.LogCodePage)};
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

// Writes work.Composed to work.EmlPath, a file `name` that this run has not
// written, and hands it to the copies; on failure the log is failed.
// `message` tells the message from others of its number.
bool WriteNewFile(const LogContext& context, std::string_view name,
                  uint64_t message, Workspace& work, LogReport& report) {
  std::string error;
  if (!platform::WriteWholeFile(work.EmlPath, work.Composed, &error)) {
    FailLog(Activity::kWritingMessage, work.EmlPath, error, &report,
            &context.Failures);
    return false;
  }
  context.Written.Add(name, message);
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
  work.Dates.Clear();
  const size_t count = log.LineCount();
  for (size_t line = 1; line <= count; ++line) {
    if (log.HeaderFlags[line] == 0) continue;
    ParseHeaderLine(log.Line(line), code_page, &work.LineColumns, &work.Fields);
    ParseDateLine(log.Line(line + 1), code_page, &work.LineColumns,
                  &work.Fields);
    line = CollectBody(log, line + 1, &work.Fields.Body);
    // With MIME: the IDs the messages it answers were given, and a date
    // lent by the nearest message with a real one when it has none.
    const MessageFields& f = work.Fields;
    if (chains) {
      work.Replies.Chain(f.ReplyNumber, &work.Ancestors);
      work.LentDate = work.Dates.DateOf(f, log, line + 1, code_page);
    }
    WriteEml(context, folder, work, report);
    if (chains)
      work.Replies.Add(f.MessageNumber, work.EmlSuffix, f.ReplyNumber);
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
  for (int n = 1;; ++n) {
    const std::string suffix = n == 1 ? "" : "-" + std::to_string(n);
    work.EmlSuffix = suffix;
    const std::string name =
        EmlFileName(*work.LogCodePage, work.Fields.MessageNumber, suffix);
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
      return WriteNewFile(context, name, message, work, report);
    }
    if (FileHolds(work.EmlPath, work.Composed)) {
      // The same message again, in the file it was written to.
      ++report.RepeatedNumbers;
      return true;
    }
  }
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
