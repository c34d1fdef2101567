#include "convert/maildir.h"

#include <chrono>
#include <new>
#include <utility>

#include "convert/outputs.h"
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

MaildirSink::MaildirSink(std::string path, std::string_view line_end)
    : path_(std::move(path)), line_end_(line_end) {}

void MaildirSink::Start(std::vector<Failure>* failures) {
  platform::FileError error;
  std::string failed;
  for (const char* folder : {"tmp", "new", "cur"}) {
    if (!platform::MakeFolders(platform::JoinPath(path_, folder), &error,
                               &failed)) {
      Failure failure = OutputFailure(kMaildirKind, path_, error);
      failure.Detail = failed;
      Fail(std::move(failure), failures);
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

void MaildirSink::Write(const MessageFields&, std::string_view message,
                        std::vector<Failure>* failures) {
  try {
    text_.clear();
    AppendWithLineEnds(message, line_end_, &text_);
  } catch (const std::bad_alloc&) {
    Failure failure = OutputFailure(kMaildirKind, path_, {});
    failure.Why = Reason::kNotEnoughMemory;
    Fail(std::move(failure), failures);
    return;
  }
  const std::string name = NextName();
  platform::JoinPath(platform::JoinPath(path_, "tmp"), name, &tmp_path_);
  platform::JoinPath(platform::JoinPath(path_, "new"), name, &new_path_);
  platform::FileError error;
  if (!platform::WriteWholeFile(tmp_path_, text_, &error) ||
      !platform::MoveFileOver(tmp_path_, new_path_, &error))
    Fail(OutputFailure(kMaildirKind, path_, error), failures);
}

std::string MaildirSink::NextName() {
  for (;;) {
    std::string name = name_start_ + std::to_string(++count_) + name_end_;
    if (!platform::FileExists(
            platform::JoinPath(platform::JoinPath(path_, "tmp"), name)) &&
        !platform::FileExists(
            platform::JoinPath(platform::JoinPath(path_, "new"), name)))
      return name;
  }
}

void MaildirSink::Fail(Failure failure, std::vector<Failure>* failures) {
  open_ = false;
  failures->push_back(std::move(failure));
}

}  // namespace plimber
