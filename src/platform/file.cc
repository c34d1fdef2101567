// The parts of the file interface that need nothing of the system but the
// other parts.
#include "platform/file.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/locations.h"
#include "platform/path.h"

namespace plimber::platform {
namespace {

constexpr std::string_view kTemporaryStart = ".plimber-";
constexpr std::string_view kTemporaryEnd = ".tmp";

// Eight hex digits of this computer's name, so that a folder shared by
// several computers tells their temporary files apart.
std::string HostDigits() {
  // This is the 32-bit FNV-1a hash. Each character goes through unsigned char, since a signed one
  // above 0x7F would be sign-extended and give other digits for the same name on another platform.
  uint32_t h = 0x811C9DC5u;
  for (const char c : HostName()) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x01000193u;
  }
  char digits[9];
  const auto end = std::to_chars(digits, digits + 8, h, 16).ptr;
  const std::string text(digits, end);
  // std::to_chars writes no leading zeros: a hash of 0xABC comes out as "abc" and is padded here
  // to "00000abc". TemporaryParts relies on exactly eight digits.
  return std::string(8 - text.size(), '0') + text;
}

// Lower case only, as std::to_chars writes them in HostDigits.
bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The parts of a temporary file's name: HOST, PID and N, the last two as
// digits; false when the name is not one.
bool TemporaryParts(std::string_view name, std::string_view* host,
                    uint64_t* pid) {
  if (!name.starts_with(kTemporaryStart) || !name.ends_with(kTemporaryEnd))
    return false;
  name.remove_prefix(kTemporaryStart.size());
  name.remove_suffix(kTemporaryEnd.size());
  // The shortest remainder is eight digits, a dash, one digit, a dash and one digit, which makes
  // 12. From ".plimber-00000abc-42-7.tmp" there remains "00000abc-42-7": the host is "00000abc",
  // and "42-7" is split at its dash into PID 42 and count 7.
  if (name.size() < 12 || name[8] != '-') return false;
  *host = name.substr(0, 8);
  if (!std::all_of(host->begin(), host->end(), IsHexDigit)) return false;
  name.remove_prefix(9);
  const size_t dash = name.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size())
    return false;
  const std::string_view count = name.substr(dash + 1);
  if (!std::all_of(count.begin(), count.end(),
                   [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  // A number too large for 64 bits is reported as a problem, and one followed by other characters,
  // such as "42x", stops short of the dash; both mean that the name is not one of ours.
  const auto [end, problem] =
      std::from_chars(name.data(), name.data() + dash, *pid);
  return problem == std::errc() && end == name.data() + dash;
}

}  // namespace

std::string TemporaryNameStart() {
  return std::string(kTemporaryStart) + HostDigits() + "-" +
         std::to_string(ProcessId()) + "-";
}

std::string TemporaryName(std::string_view start, uint64_t n) {
  return std::string(start) + std::to_string(n) + std::string(kTemporaryEnd);
}

std::string TemporaryName(uint64_t n) {
  return TemporaryName(TemporaryNameStart(), n);
}

bool IsTemporaryName(std::string_view name) {
  std::string_view host;
  uint64_t pid = 0;
  return TemporaryParts(name, &host, &pid);
}

bool IsLeftover(std::string_view name) {
  std::string_view host;
  uint64_t pid = 0;
  // A process of another computer, or one still running (this one
  // included), may yet finish its file.
  return TemporaryParts(name, &host, &pid) && host == HostDigits() &&
         pid != ProcessId() && !ProcessIsRunning(pid);
}

// Whichever step fails, the temporary file is gone on return: Write and Commit remove it
// themselves, and the destructor of `file` covers the rest.
bool ReplaceWholeFile(const std::string& path, std::string_view data,
                      FileError* error) {
  OutputFile file;
  return file.Open(path, error) && file.Write(data, error) &&
         file.Commit(error);
}

bool OutputFolder::Write(std::string_view name, const ByteSource& data,
                         WriteOutcome* outcome, FileError* error) {
  name_.assign(name);
  // Something that has the name and is gone again before it is looked at
  // leaves the name free once more.
  for (int tries = 0; tries < 3; ++tries) {
    // Making the file first saves a look at the folder when names are new; after a name that was
    // taken, comparing first saves a futile attempt to make it. The guess only sets the order, as
    // each way leads to the other when it proves wrong.
    if (!names_were_there_) {
      intptr_t file = kNoHandle;
      bool exists = false;
      if (MakeFile(name_, &file, &exists, error)) {
        const bool written = WriteTo(file, data, error);
        // CloseFile stands first so that the file is closed even after a failed write. It then
        // gets no error to fill in, which keeps the reason of the write.
        if (CloseFile(file, written ? error : nullptr) && written) {
          *outcome = WriteOutcome::kMade;
          return true;
        }
        Remove(name_);
        return false;
      }
      // Only a taken name goes on to the comparison; any other failure to make the file is final.
      if (!exists) return false;
    }
    switch (Compare(name_, data, error)) {
      // The name is free after all. With the flag cleared, the next round makes the file instead
      // of comparing again.
      case Held::kNothing:
        names_were_there_ = false;
        continue;
      case Held::kSameBytes:
        names_were_there_ = true;
        *outcome = WriteOutcome::kUnchanged;
        return true;
      case Held::kOtherBytes:
        names_were_there_ = true;
        // A file made read-only is kept as it is, as a write into it
        // would be refused.
        if (!MayWrite(name_, error) || !Replace(name_, data, error))
          return false;
        *outcome = WriteOutcome::kReplaced;
        return true;
      case Held::kRefused:
        names_were_there_ = true;
        return false;
    }
  }
  return false;
}

// The temporary file lies in the same folder as `name`, so taking over the name is a move within
// one folder, and it happens only after the new bytes are written and the file is closed without
// error.
bool OutputFolder::Replace(const std::string& name, const ByteSource& data,
                           FileError* error) {
  std::string temporary;
  intptr_t file = kNoHandle;
  if (!MakeTemporaryFile(&temporary, &file, error)) return false;
  const bool written = WriteTo(file, data, error);
  if (CloseFile(file, written ? error : nullptr) && written &&
      MoveOver(temporary, name, error))
    return true;
  Remove(temporary);
  return false;
}

bool OutputFolder::Holds(std::string_view name, const ByteSource& data) {
  name_.assign(name);
  FileError ignored;
  return Compare(name_, data, &ignored) == Held::kSameBytes;
}

// Bytes of the file beyond the last piece are not looked at, so the caller must have found the
// file's size equal to data.Size() first; otherwise a longer file with the same beginning would
// pass as equal.
bool OutputFolder::SameBytes(intptr_t file, const ByteSource& data) {
  // Each piece against what the file holds there, read in pieces of the
  // buffer's size; the size is known, so a read that comes back short ends
  // the comparison.
  class Matcher : public PieceTaker {
   public:
    Matcher(intptr_t file, std::string& buffer) : file_(file), buffer_(buffer) {
      constexpr size_t kPiece = size_t{64} << 10;
      if (buffer_.size() < kPiece) buffer_.resize(kPiece);
    }
    bool Take(std::string_view piece, bool) override {
      while (!piece.empty()) {
        // Refills only when all that was read has been compared, as pieces and reads need not line
        // up. With full reads into a 65536-byte buffer, a first piece of 100000 bytes is compared
        // as 65536 and then 34464, and the next piece goes on from there in the buffer.
        if (read_ == used_) {
          used_ = 0;
          if (!ReadFrom(file_, buffer_.data(), buffer_.size(), &read_) ||
              read_ == 0)
            return false;
        }
        const size_t n = std::min(piece.size(), read_ - used_);
        if (std::memcmp(buffer_.data() + used_, piece.data(), n) != 0)
          return false;
        used_ += n;
        piece.remove_prefix(n);
      }
      return true;
    }

   private:
    const intptr_t file_;
    std::string& buffer_;
    size_t read_ = 0, used_ = 0;  // what the buffer holds, what was compared
  };
  Matcher matcher(file, buffer_);
  return data.Pieces(matcher);
}

bool OutputFolder::MakeTemporaryFile(std::string* name, intptr_t* file,
                                     FileError* error) {
  // The count belongs to this object, while the name tells only computer and process apart. A
  // second OutputFolder on the same folder therefore starts at 1 too, finds names taken and counts
  // on until one is free. Any other failure ends the search at once.
  for (int tries = 0; tries < 1000; ++tries) {
    *name = TemporaryName(++temporaries_);
    bool exists = false;
    if (MakeFile(*name, file, &exists, error)) return true;
    if (!exists) return false;
  }
  return false;
}

// Leaves name_, buffer_ and the counters alone, unlike Write; that is what lets several threads
// call it on one folder, and it must stay so.
bool OutputFolder::MakeNew(const std::string& name, const ByteSource& data,
                           FileError* error) const {
  intptr_t file = kNoHandle;
  bool exists = false;
  if (!MakeFile(name, &file, &exists, error)) return false;
  const bool written = WriteTo(file, data, error);
  if (CloseFile(file, written ? error : nullptr) && written) return true;
  Remove(name);
  return false;
}

bool OutputFolder::MoveInto(const std::string& name, const OutputFolder& to,
                            const std::string& to_name,
                            FileError* error) const {
  if (MoveOver(name, to, to_name, error)) return true;
  Remove(name);
  return false;
}

size_t OutputFolder::RemoveLeftovers() {
  std::vector<std::string> names;
  FileError ignored;
  if (!IsOpen() || !FolderEntries(path_, &names, &ignored)) return 0;
  size_t removed = 0;
  for (const std::string& name : names) {
    if (!IsLeftover(name)) continue;
    Remove(name);
    ++removed;
  }
  return removed;
}

bool OutputFile::Open(const std::string& path, FileError* error) {
  // Lets one object serve for several files in turn: an uncommitted one is dropped before its
  // names and handle are overwritten.
  Discard();
  const std::string target = ReplacedPath(path);
  const size_t cut = LastSeparator(target);
  std::string folder;
  // A bare name lies in the current folder. Otherwise the folder ends before the last separator,
  // but keeps its root: with a root one character long, "/a/b" gives "/a", and "/a", cut at 0,
  // still gives "/".
  if (cut == std::string::npos) {
    folder = ".";
  } else {
    // The root's separator is the folder's own.
    folder = target.substr(0, std::max(cut, RootLength(target)));
  }
  name_ = std::string(FileNameOf(target));
  return folder_.Open(folder, error) &&
         folder_.MakeTemporaryFile(&temporary_, &handle_, error);
}

bool OutputFile::Write(std::string_view data, FileError* error) {
  if (OutputFolder::WriteTo(handle_, data, error)) return true;
  Discard();
  return false;
}

bool OutputFile::Write(SpillFile& spill, FileError* error) {
  constexpr size_t kPiece = size_t{128} << 10;
  // Borrows the folder's comparison buffer, which is not otherwise in use during this call, rather
  // than allocating another.
  std::string& buffer = folder_.buffer_;
  if (buffer.size() < kPiece) buffer.resize(kPiece);
  bool ok = spill.Rewind(error);
  // `got` starts at 1 only to enter the loop. The read that returns 0 bytes at the spill's end
  // writes an empty piece and ends it.
  for (size_t got = 1; ok && got > 0;) {
    ok = spill.Read(buffer.data(), buffer.size(), &got, error) &&
         OutputFolder::WriteTo(handle_, std::string_view(buffer.data(), got),
                               error);
  }
  if (!ok) Discard();
  return ok;
}

// Needs the folder that Open opened. Spills draw on the same count as the temporary files, so the
// two do not compete for a name.
bool OutputFile::MakeSpill(SpillFile* spill, FileError* error) {
  for (int tries = 0; tries < 1000; ++tries) {
    bool exists = false;
    if (spill->Open(folder_, TemporaryName(++folder_.temporaries_), &exists,
                    error))
      return true;
    if (!exists) return false;
  }
  return false;
}

bool OutputFile::Commit(FileError* error) {
  const intptr_t file = handle_;
  // Given up before closing, so that a later Discard, the destructor's included, neither closes
  // the handle again nor removes anything.
  handle_ = OutputFolder::kNoHandle;
  // A close that fails may mean that bytes were lost, so the move is then not tried and the old
  // file keeps its name.
  const bool committed = OutputFolder::CloseFile(file, error) &&
                         folder_.MoveOver(temporary_, name_, error);
  // Must come before the folder is closed, as names are removed relative to it.
  if (!committed) folder_.Remove(temporary_);
  folder_.Close();
  return committed;
}

void OutputFile::Discard() {
  if (!IsOpen()) return;
  OutputFolder::CloseFile(handle_, nullptr);
  handle_ = OutputFolder::kNoHandle;
  folder_.Remove(temporary_);
  folder_.Close();
}

bool MakeFolders(const std::string& folder, FileError* error,
                 std::string* failed) {
  // Each folder from the first below the root down to `folder` itself;
  // doubled separators make no folder of their own.
  for (size_t start = RootLength(folder); start < folder.size();) {
    const size_t end =
        std::min(folder.find_first_of(kPathSeparators, start), folder.size());
    const std::string part = folder.substr(0, end);
    // A name that exists already is let pass here, be it folder or file; the check after the loop
    // settles what `folder` itself is.
    if (end > start &&
        MakeFolder(part, error) == MakeFolderResult::kOtherError) {
      *failed = part;
      return false;
    }
    start = end + 1;
  }
  if (!IsFolder(folder)) {
    *error = {FileProblem::kNotAFolder, {}};
    *failed = folder;
    return false;
  }
  return true;
}

}  // namespace plimber::platform
