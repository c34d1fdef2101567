#include "convert/message_sink.h"

namespace plimber {

void AppendLineWithEnd(std::string_view line, std::string_view line_end,
                       std::string* out) {
  if (line.ends_with("\r\n")) {
    out->append(line.substr(0, line.size() - 2)).append(line_end);
  } else {
    out->append(line);
  }
}

void AppendWithLineEnds(std::string_view message, std::string_view line_end,
                        std::string* out) {
  if (line_end == "\r\n") {
    out->append(message);
    return;
  }
  size_t pos = 0;
  while (pos < message.size()) {
    size_t end = message.find('\n', pos);
    end = end == std::string_view::npos ? message.size() : end + 1;
    AppendLineWithEnd(message.substr(pos, end - pos), line_end, out);
    pos = end;
  }
}

}  // namespace plimber
