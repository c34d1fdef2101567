#include "convert/maildir.h"

#include <chrono>
#include <new>

#include "convert/failures.h"
#include "platform/file.h"
#include "platform/locations.h"
#include "platform/path.h"

namespace plimber {
namespace {

// The host part of a Maildir name: "/" and ":" cannot stand in it and are
// written as octal escapes, as Maildir requires.
std::string HostPart(std::string_view host) {
  std::string out;
  for (const char c : host) {
    if (c == '/') {
      out += "\\057";
    } else if (c == ':') {
      out += "\\072";
    } else {
      out.push_back(c);
    }
  }
  return out.empty() ? "localhost" : out;
}

}  // namespace

MaildirWriter::MaildirWriter(std::string_view line_end,
                             std::vector<Failure>* failures)
    : line_end_(line_end), failures_(failures) {}

void MaildirWriter::Start(const std::string& path) {
  path_ = path;
  std::string error;
  for (const char* folder : {"tmp", "new", "cur"}) {
    if (!platform::MakeFolders(platform::JoinPath(path_, folder), &error)) {
      Fail(error);
      return;
    }
  }
  // seconds.MmicrosecondsPpidQcount.host, the form Maildir readers expect.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now);
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(now - seconds);
  name_start_ = std::to_string(seconds.count()) + ".M" +
                std::to_string(micros.count()) + "P" +
                std::to_string(platform::ProcessId()) + "Q";
  name_end_ = "." + HostPart(platform::HostName());
  open_ = true;
}

void MaildirWriter::Add(const MessageFields&, std::string_view message) {
  if (!open_) return;
  try {
    text_.clear();
    AppendWithLineEnds(message, line_end_, &text_);
  } catch (const std::bad_alloc&) {
    Fail(kNotEnoughMemory);
    return;
  }
  const std::string name = NextName();
  platform::JoinPath(platform::JoinPath(path_, "tmp"), name, &tmp_path_);
  platform::JoinPath(platform::JoinPath(path_, "new"), name, &new_path_);
  std::string reason;
  if (!platform::WriteWholeFile(tmp_path_, text_, &reason) ||
      !platform::MoveFileOver(tmp_path_, new_path_, &reason)) {
    Fail(reason);
    return;
  }
  ++delivered_;
}

std::string MaildirWriter::NextName() {
  for (;;) {
    std::string name = name_start_ + std::to_string(++count_) + name_end_;
    if (!platform::FileExists(
            platform::JoinPath(platform::JoinPath(path_, "tmp"), name)) &&
        !platform::FileExists(
            platform::JoinPath(platform::JoinPath(path_, "new"), name)))
      return name;
  }
}

void MaildirWriter::Fail(std::string_view reason) {
  open_ = false;
  failures_->push_back({path_, Activity::kWritingMaildir, std::string(reason)});
}

}  // namespace plimber
