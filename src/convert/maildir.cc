#include "convert/maildir.h"

#include <cstdint>
#include <new>
#include <utility>

#include "convert/outputs.h"
#include "convert/stable_hash.h"
#include "platform/file.h"
#include "platform/path.h"

namespace plimber {
namespace {

constexpr std::string_view kNameStart = "plimber.";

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

// The part of the name after the folder and before the bytes' digits.
void AppendNumber(std::string_view number, std::string* name) {
  name->push_back('.');
  for (const char c : number) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                       (c >= 'A' && c <= 'Z') || c == '-';
    name->push_back(plain ? c : '_');
  }
  name->push_back('.');
}

// Messages of up to this many bytes are made whole in memory once; bigger
// ones are made piece by piece, again for each time they are read.
constexpr size_t kWholeMessage = size_t{1} << 20;

// The bytes a message is delivered with, made piece by piece from it: a
// big message is never held whole.
class Delivered : public platform::ByteSource {
 public:
  Delivered(const MessageText& text, std::string_view line_end, uint64_t size,
            std::string* buffer)
      : text_(text), line_end_(line_end), size_(size), buffer_(*buffer) {}
  uint64_t Size() const override { return size_; }
  bool Pieces(platform::PieceTaker& take) const override {
    GatheredPieces gathered(kWholeMessage / 4, &buffer_, take);
    MailboxLines lines(line_end_, /*quote_from=*/false, gathered);
    return text_.Pieces(lines) && lines.Finish() && gathered.Flush();
  }

 private:
  const MessageText& text_;
  const std::string_view line_end_;
  const uint64_t size_;
  std::string& buffer_;
};

class Counter : public platform::PieceTaker {
 public:
  bool Take(std::string_view piece, bool) override {
    size += piece.size();
    return true;
  }
  uint64_t size = 0;
};

}  // namespace

std::string MaildirName(std::string_view output_folder, std::string_view number,
                        std::string_view bytes) {
  std::string name(kNameStart);
  AppendHex(StableHash(platform::FileNameOf(output_folder)), &name);
  AppendNumber(number, &name);
  AppendHex(StableHash(bytes), &name);
  return name;
}

class MaildirSink::Part : public LogSink {
 public:
  Part(MaildirSink& sink, const SinkLog& log, std::vector<Failure>* failures)
      : sink_(sink),
        folder_digits_(StableHash(platform::FileNameOf(log.OutputFolder))),
        failures_(failures) {}

  Taken Add(OutgoingMessage& message) override {
    if (!sink_.open_.load(std::memory_order_acquire)) return Taken::kTaken;
    try {
      Deliver(message);
    } catch (const std::bad_alloc&) {
      Failure failure = OutputFailure(kMaildirKind, sink_.path_, {});
      failure.Why = Reason::kNotEnoughMemory;
      sink_.Fail({}, std::move(failure), failures_);
    }
    return Taken::kTaken;
  }

 private:
  void Deliver(const OutgoingMessage& message) {
    const MessageText& text = message.Text();
    // Small messages are made once, whole; a big one is counted first and
    // its name's digits taken piece by piece.
    whole_.clear();
    uint64_t digits = 0;
    const bool whole = text.Size() <= kWholeMessage;
    std::string buffer;
    if (whole) {
      platform::AppendedPieces appender(&whole_);
      MailboxLines lines(sink_.line_end_, /*quote_from=*/false, appender);
      text.Pieces(lines);
      lines.Finish();
      digits = StableHash(whole_);
    } else {
      Counter counter;
      MailboxLines lines(sink_.line_end_, /*quote_from=*/false, counter);
      text.Pieces(lines);
      lines.Finish();
      digits =
          StableHash(Delivered(text, sink_.line_end_, counter.size, &buffer));
      size_ = counter.size;
    }
    name_.assign(kNameStart);
    AppendHex(folder_digits_, &name_);
    number_.assign(message.Fields().MessageNumber).append(message.Suffix());
    AppendNumber(number_, &name_);
    AppendHex(digits, &name_);
    // Delivered by an earlier run, or by this one for another log.
    if (!sink_.Claim(name_)) return;
    const platform::WholeBytes whole_bytes(whole_);
    const Delivered delivered(text, sink_.line_end_, size_, &buffer);
    const platform::ByteSource& bytes =
        whole ? static_cast<const platform::ByteSource&>(whole_bytes)
              : delivered;
    platform::FileError error;
    if (sink_.whole_in_new_.load(std::memory_order_relaxed)) {
      switch (sink_.new_.MakeWhole(name_, bytes, &error)) {
        case platform::WholeOutcome::kMade:
        case platform::WholeOutcome::kNameTaken:  // the same bytes, by name
          return;
        case platform::WholeOutcome::kFailed:
          sink_.Fail(name_, OutputFailure(kMaildirKind, sink_.path_, error),
                     failures_);
          return;
        case platform::WholeOutcome::kCannot:
          sink_.whole_in_new_.store(false, std::memory_order_relaxed);
          break;
      }
    }
    temporary_ = platform::TemporaryName(
        sink_.temporary_start_,
        sink_.temporaries_.fetch_add(1, std::memory_order_relaxed) + 1);
    if (!sink_.tmp_.MakeNew(temporary_, bytes, &error) ||
        !sink_.tmp_.MoveInto(temporary_, sink_.new_, name_, &error))
      sink_.Fail(name_, OutputFailure(kMaildirKind, sink_.path_, error),
                 failures_);
    // A huge message needed a huge buffer; the next ones do not.
    if (whole_.capacity() > kWholeMessage) std::string().swap(whole_);
  }

  MaildirSink& sink_;
  const uint64_t folder_digits_;
  std::vector<Failure>* failures_;
  uint64_t size_ = 0;
  // Reused from message to message.
  std::string whole_, name_, number_, temporary_;
};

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
      failures->push_back(std::move(failure));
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
      failures->push_back(std::move(failure));
      return;
    }
    for (const std::string& name : names)
      if (name.starts_with(kNameStart)) there_.emplace(BaseName(name));
  }
  // The messages are made relative to the folders opened here.
  for (auto [folder, opened] : {std::pair{"tmp", &tmp_}, {"new", &new_}}) {
    const std::string at = platform::JoinPath(path_, folder);
    if (!opened->Open(at, &error)) {
      Failure failure = OutputFailure(kMaildirKind, path_, error);
      failure.Detail = at;
      failures->push_back(std::move(failure));
      return;
    }
  }
  temporary_start_ = platform::TemporaryNameStart();
  open_.store(true, std::memory_order_release);
}

std::unique_ptr<LogSink> MaildirSink::StartLog(const SinkLog& log,
                                               std::vector<Failure>* failures) {
  return std::make_unique<Part>(*this, log, failures);
}

bool MaildirSink::Claim(const std::string& name) {
  std::lock_guard<std::mutex> lock(mu_);
  return there_.insert(name).second;
}

void MaildirSink::Fail(const std::string& name, Failure failure,
                       std::vector<Failure>* failures) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!name.empty()) there_.erase(name);
  if (open_.exchange(false, std::memory_order_acq_rel))
    failures->push_back(std::move(failure));
}

}  // namespace plimber
