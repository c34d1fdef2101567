#include "convert/maildir.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "convert/outputs.h"
#include "platform/file.h"
#include "platform/path.h"

namespace plimber {
namespace {

constexpr std::string_view kNameStart = "plimber.";

uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDu;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53u;
  h ^= h >> 33;
  return h;
}

// A hash of the bytes that is the same in every run, on every system of
// the same byte order, with every build: the names it goes into outlive
// the run. Eight bytes a step.
uint64_t StableHash(std::string_view bytes) {
  uint64_t h = 0x9E3779B97F4A7C15u ^ bytes.size();
  size_t pos = 0;
  for (; pos + 8 <= bytes.size(); pos += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + pos, 8);
    h = (h ^ word) * 0x100000001B3u;
    h ^= h >> 29;
  }
  uint64_t last = 0;
  if (pos < bytes.size())
    std::memcpy(&last, bytes.data() + pos, bytes.size() - pos);
  return Mix(h ^ last);
}

void AppendHex(uint64_t value, std::string* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (int shift = 60; shift >= 0; shift -= 4)
    out->push_back(kHex[(value >> shift) & 15]);
}

// A name in new/ or cur/ without what readers add to it: ":2,FLAGS", and
// the ",S=SIZE" kind of parts some add before that.
std::string_view BaseName(std::string_view name) {
  return name.substr(0, name.find_first_of(":,"));
}

}  // namespace

std::string MaildirName(std::string_view output_folder, std::string_view number,
                        std::string_view bytes) {
  std::string name(kNameStart);
  AppendHex(StableHash(platform::FileNameOf(output_folder)), &name);
  name.push_back('.');
  for (const char c : number) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                       (c >= 'A' && c <= 'Z') || c == '-';
    name.push_back(plain ? c : '_');
  }
  name.push_back('.');
  AppendHex(StableHash(bytes), &name);
  return name;
}

MaildirSink::MaildirSink(std::string path, std::string_view line_end)
    : path_(std::move(path)), line_end_(line_end) {}

void MaildirSink::Start(std::vector<Failure>* failures) {
  there_.clear();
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
  std::vector<std::string> names;
  const std::string tmp = platform::JoinPath(path_, "tmp");
  if (platform::FolderEntries(tmp, &names, &error)) {
    for (const std::string& name : names)
      if (platform::IsLeftover(name))
        platform::RemoveFile(platform::JoinPath(tmp, name));
  }
  for (const char* folder : {"new", "cur"}) {
    const std::string listed = platform::JoinPath(path_, folder);
    if (!platform::FolderEntries(listed, &names, &error)) {
      Failure failure = OutputFailure(kMaildirKind, path_, error);
      failure.Detail = listed;
      Fail(std::move(failure), failures);
      return;
    }
    for (const std::string& name : names)
      if (name.starts_with(kNameStart)) there_.emplace(BaseName(name));
  }
  open_ = true;
}

void MaildirSink::Write(std::string_view folder, std::string_view number,
                        std::string_view message,
                        std::vector<Failure>* failures) {
  std::string name;
  try {
    text_.clear();
    AppendWithLineEnds(message, line_end_, &text_);
    name = MaildirName(folder, number, text_);
    // Delivered by an earlier run, or by this one for another log.
    if (!there_.insert(name).second) return;
  } catch (const std::bad_alloc&) {
    Failure failure = OutputFailure(kMaildirKind, path_, {});
    failure.Why = Reason::kNotEnoughMemory;
    Fail(std::move(failure), failures);
    return;
  }
  platform::JoinPath(platform::JoinPath(path_, "tmp"),
                     platform::TemporaryName(++temporaries_), &tmp_path_);
  platform::JoinPath(platform::JoinPath(path_, "new"), name, &new_path_);
  platform::FileError error;
  if (!platform::WriteWholeFile(tmp_path_, text_, &error) ||
      !platform::MoveFileOver(tmp_path_, new_path_, &error)) {
    there_.erase(name);
    Fail(OutputFailure(kMaildirKind, path_, error), failures);
  }
}

void MaildirSink::Fail(Failure failure, std::vector<Failure>* failures) {
  open_ = false;
  failures->push_back(std::move(failure));
}

}  // namespace plimber
