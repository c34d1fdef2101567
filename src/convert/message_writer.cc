#include "convert/message_writer.h"

#include <cstring>

#include "convert/conversion_run.h"
#include "convert/header_parser.h"
#include "platform/file.h"

namespace plimber {
namespace {

bool Contains(std::string_view line, char c) {
  return line.find(c) != std::string_view::npos;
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
  // its date line, whatever that line is.
  log.LineIndex = 0;
  while (log.LineIndex < count) {
    ++log.LineIndex;
    if (log.HeaderFlags[log.LineIndex] == 0) continue;
    ParseHeaderLine(p);
    ++log.LineIndex;
    ParseDateLine(p);
    CollectBody(p);
    if (!WriteEml(p)) return;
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
  ComposeMessage(p.Fields, p.Options.ServiceMailDomain, &p.Composed);
  RunState& run = p.Run;
  run.EmlPath.assign(run.OutputFolder);
  run.EmlPath.push_back(platform::kPathSeparator);
  run.EmlPath.append(
      EmlFileName(*p.Options.LogCodePage, p.Fields.MessageNumber));
  std::string error;
  if (!platform::WriteWholeFile(run.EmlPath, p.Composed, &error)) {
    FailLog(p, run.EmlPath, error);
    return false;
  }
  ++run.Reports.back().MessagesWritten;
  return true;
}

void ComposeMessage(const MessageFields& f, std::string_view mail_domain,
                    std::string* out) {
  out->clear();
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

std::string EmlFileName(const CodePage& code_page,
                        std::string_view message_number) {
  std::string name;
  for (size_t pos = 0; pos < message_number.size();) {
    const size_t n = code_page.CharSize(message_number, pos);
    const unsigned char c = static_cast<unsigned char>(message_number[pos]);
    const bool plain = n == 1 && c >= 0x20 && c < 0x7F &&
                       std::strchr("\\/:*?\"<>|", c) == nullptr;
    name.push_back(plain ? static_cast<char>(c) : '_');
    pos += n;
  }
  return name + ".eml";
}

}  // namespace plimber
