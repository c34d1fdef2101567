#include "convert/eml_folder.h"

#include <cstring>

#include "platform/file.h"
#include "platform/path.h"

namespace plimber {
namespace {

// Whether the file at `path` holds exactly `bytes`.
bool FileHolds(const std::string& path, std::string_view bytes) {
  std::string held;
  platform::FileError ignored;
  return platform::ReadWholeFile(path, &held, &ignored) && held == bytes;
}

}  // namespace

EmlFolder::EmlFolder(std::string_view folder, const CodePage& code_page,
                     WrittenFiles& written, std::vector<Failure>* failures)
    : folder_(folder),
      code_page_(code_page),
      written_(written),
      failures_(failures) {}

Taken EmlFolder::Add(OutgoingMessage& message) {
  // The message as it would be under its own name: files written with
  // other bytes are passed over unread (with MIME the bytes under a name of
  // the form NNNNN-2 differ in their Message-Id only, so they are made only
  // for a name the message may go to).
  const uint64_t print = WrittenFiles::Fingerprint(message.Text());
  // Names already written in this run are never written again; a name the
  // run has not written is free, even if an earlier run left a file there.
  // In a folder whose names the run has forgotten, every file there counts
  // as written.
  const bool forgotten = written_.Forgotten();
  const std::string_view number = message.Fields().MessageNumber;
  for (int n = 1;; ++n) {
    const std::string suffix = n == 1 ? "" : "-" + std::to_string(n);
    const std::string name = EmlFileName(code_page_, number, suffix);
    platform::JoinPath(folder_, name, &path_);
    const bool written = written_.Contains(name);
    const bool free = !written && !(forgotten && platform::FileExists(path_));
    if (!free && written && !written_.MayHold(name, print)) continue;
    if (message.Suffix() != suffix) message.SetSuffix(suffix);
    if (free) {
      platform::FileError error;
      if (!platform::WriteWholeFile(path_, message.Text(), &error)) {
        failures_->push_back(FileFailure(Step::kWritingMessage, path_, error));
        return Taken::kFailed;
      }
      written_.Add(name, print);
      return Taken::kTaken;
    }
    // The same message again, in the file it was written to.
    if (FileHolds(path_, message.Text())) return Taken::kRepeat;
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
