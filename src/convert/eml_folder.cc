#include "convert/eml_folder.h"

#include <cstring>

#include "platform/path.h"

namespace plimber {

EmlFolder::EmlFolder(platform::OutputFolder& folder, const CodePage& code_page,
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
  const std::string base = EmlFileName(code_page_, number);
  // The search for a free name starts where the message may go, not at -2
  // for every repeat of a number.
  for (int n = written_.FirstCandidate(base, print);; ++n) {
    const std::string suffix = n == 1 ? "" : "-" + std::to_string(n);
    const std::string name =
        n == 1 ? base : EmlFileName(code_page_, number, suffix);
    const bool written = written_.Contains(name);
    const bool free = !written && !(forgotten && folder_.Exists(name));
    if (!free && written && !written_.MayHold(name, print)) continue;
    if (message.Suffix() != suffix) message.SetSuffix(suffix);
    if (free) {
      platform::WriteOutcome outcome;
      platform::FileError error;
      if (!folder_.Write(name, message.Text(), &outcome, &error)) {
        failures_->push_back(
            FileFailure(Step::kWritingMessage,
                        platform::JoinPath(folder_.Path(), name), error));
        return Taken::kFailed;
      }
      written_.Add(base, n, name, print);
      return Taken::kTaken;
    }
    // The same message again, in the file it was written to.
    if (folder_.Holds(name, message.Text())) return Taken::kRepeat;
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
