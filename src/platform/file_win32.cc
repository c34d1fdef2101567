/*
 * Reads, writes, moves, lists and removes files and folders through the Windows API, taking UTF-8
 * style paths that Widen turns into wide strings. Work inside an OutputFolder goes through OpenIn,
 * which names things relative to the folder's open handle, while the free functions pass whole
 * paths to the Win32 calls. Handles are kept as intptr_t with kNoHandle for closed, so Open must
 * succeed before an object's other calls are useful, and a second Close does nothing. Failures
 * come back as a false or refusing result with the reason in a FileError, which needs the last
 * error to be read before another system call replaces it.
 */
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstring>

#include "platform/file.h"
#include "platform/text_win32.h"

namespace plimber::platform {
namespace {

// WriteFile counts in a DWORD, so the data goes out in pieces of at most 0x40000000 bytes (1 GiB):
// 2.5 GiB takes calls of 1, 1 and 0.5 GiB. Empty data makes no call and succeeds. *error_code is
// set only on failure, when part of the data may already be in the file.
bool WriteAll(HANDLE file, std::string_view data, DWORD* error_code) {
  while (!data.empty()) {
    const DWORD chunk = data.size() > 0x40000000u
                            ? 0x40000000u
                            : static_cast<DWORD>(data.size());
    DWORD written = 0;
    if (!WriteFile(file, data.data(), chunk, &written, nullptr)) {
      *error_code = GetLastError();
      return false;
    }
    // Goes on by what was really written, not by what was asked, so a short write is followed by
    // the rest.
    data.remove_prefix(written);
  }
  return true;
}

// Opens `path` as WriteWholeFile describes; INVALID_HANDLE_VALUE, with the
// reason in *error, when it cannot be or must not be written. A new file
// needs one call; something that is there already is looked at first, so
// that a symbolic link is never written through.
HANDLE OpenForWriting(const std::wstring& path, FileError* error) {
  // CREATE_NEW fails when the name is taken, so a handle from this call is never an older file.
  // Share mode 0 keeps others from opening the file while it is being written.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD code = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) {
    // The attributes are those of the link itself, not of what it points to, which is what makes
    // this test possible.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      *error = {FileProblem::kSymbolicLinkInTheWay, {}};
      return INVALID_HANDLE_VALUE;
    }
    // CREATE_ALWAYS empties the file that is there. On success `code` still holds the earlier
    // "exists" error, which does no harm, as it is read only while `file` is invalid.
    file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) code = GetLastError();
  }
  if (file == INVALID_HANDLE_VALUE) {
    // Windows refuses a folder of that name as access denied; it is told
    // as what it is.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    *error = code == ERROR_ACCESS_DENIED &&
                     attributes != INVALID_FILE_ATTRIBUTES &&
                     (attributes & FILE_ATTRIBUTE_DIRECTORY)
                 ? FileError{FileProblem::kIsFolder, {}}
                 : FileError{FileProblem::kSystem, SystemMessage(code)};
    return INVALID_HANDLE_VALUE;
  }
  // A device name such as NUL opens like a file, so only the handle tells what was reached.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    *error = {FileProblem::kNotRegularFile, {}};
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

// The file or folder at `path`, opened only to ask about it.
HANDLE OpenToLookAt(const std::string& path) {
  // Access 0 asks for no right to the data, and full sharing keeps this look from disturbing
  // others. Backup semantics are what lets a folder be opened at all. Links are followed here,
  // which LinkedPath and FileIdentity rely on.
  return CreateFileW(Widen(path).c_str(), 0,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                     nullptr);
}

// The status codes of the system's native calls that are told apart.
constexpr NTSTATUS kNameCollision = static_cast<NTSTATUS>(0xC0000035L);
// The last part of the name is missing; kPathNotFound means that a folder on the way to it is.
// Compare and Exists take both as nothing being there.
constexpr NTSTATUS kNameNotFound = static_cast<NTSTATUS>(0xC0000034L);
constexpr NTSTATUS kPathNotFound = static_cast<NTSTATUS>(0xC000003AL);
// Compare tests for this to try again with fewer rights, and MayWrite borrows it to word the
// refusal of a read-only file.
constexpr NTSTATUS kAccessDenied = static_cast<NTSTATUS>(0xC0000022L);

std::string StatusMessage(NTSTATUS status) {
  // Turned into the matching Win32 code first, so that native failures read like those of the
  // other calls.
  return SystemMessage(RtlNtStatusToDosError(status));
}

// Opens `name` relative to the open folder `folder`, as openat does: the
// folder's own path is never looked at again. Reparse points (symbolic links,
// junctions) are opened themselves, never followed.
NTSTATUS OpenIn(HANDLE folder, const std::wstring& name, ACCESS_MASK access,
                ULONG disposition, ULONG options, HANDLE* file) {
  // A counted string that points into `name` without copying it. Its lengths are in bytes: "a.txt"
  // has 5 characters and a Length of 10.
  UNICODE_STRING text;
  text.Buffer = const_cast<PWSTR>(name.c_str());
  text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  text.MaximumLength = text.Length;
  OBJECT_ATTRIBUTES attributes;
  // With `folder` as the root, the name must be a relative one. Native calls heed case unless told
  // otherwise, so the flag is needed to match names as Win32 calls do.
  InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, folder,
                             nullptr);
  IO_STATUS_BLOCK io{};
  *file = INVALID_HANDLE_VALUE;
  // A file just made is kept to its maker until closed. One that exists is opened with full
  // sharing, so that handles others hold on it are less likely to make the open fail.
  const ULONG share =
      disposition == FILE_CREATE
          ? 0
          : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // FILE_SYNCHRONOUS_IO_NONALERT makes plain ReadFile and WriteFile calls on the handle wait for
  // their end and keep a file position; it requires the SYNCHRONIZE right that is added to the
  // access.
  const NTSTATUS status = NtCreateFile(
      file, access | SYNCHRONIZE, &attributes, &io, nullptr,
      FILE_ATTRIBUTE_NORMAL, share, disposition,
      options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr,
      0);
  // Failure codes have the top bit set and so are negative as an NTSTATUS. The handle is reset so
  // that callers never see one from a failed open.
  if (status < 0) *file = INVALID_HANDLE_VALUE;
  return status;
}

bool InfoOf(HANDLE file, BY_HANDLE_FILE_INFORMATION* info) {
  return GetFileInformationByHandle(file, info) != 0;
}

// Opens the existing file `path` to read it; anything but a file on a disk
// (a device, a pipe) is refused as `not_a_file`.
HANDLE OpenToRead(const std::wstring& path, FileProblem not_a_file,
                  FileError* error) {
  // Only reading is shared: the open fails while someone holds the file for writing, and nobody
  // can open it for writing or deleting until this handle is closed.
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
    return file;
  }
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    *error = {not_a_file, {}};
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string* contents,
                   FileError* error, bool* grew) {
  // With a limit of SIZE_MAX no file is cut short, so the answer in `whole` is always true and is
  // dropped.
  bool whole = true;
  return ReadFileStart(path, SIZE_MAX, contents, &whole, error, grew);
}

bool ReadFileStart(const std::string& path, size_t limit, std::string* contents,
                   bool* whole, FileError* error, bool* grew) {
  const std::wstring wide = Widen(path);
  // Folders are sorted out first because CreateFileW, without backup semantics, would refuse one
  // as access denied and the real reason would be lost. If the attributes cannot be had, the open
  // below reports why.
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *error = {FileProblem::kIsFolder, {}};
    return false;
  }
  HANDLE file = OpenToRead(wide, FileProblem::kIsDeviceOrPipe, error);
  if (file == INVALID_HANDLE_VALUE) return false;
  // The file is read as far as it reached when it was opened, and one byte
  // more: that byte tells that the file goes on past the limit, or that it
  // grew meanwhile. Read straight into a buffer of that size, a big log is
  // neither copied nor regrown on its way in.
  LARGE_INTEGER size{};
  GetFileSizeEx(file, &size);
  const auto file_size = static_cast<size_t>(size.QuadPart);
  // With a limit of 100, a file of 250 bytes gets a buffer of 101; all 101 fill, which is past the
  // limit, so *whole is false and 100 bytes are kept. A file of 50 gets 51, fills 50 and is whole.
  // One that shrank from 250 to 80 before it was read fills 80 and counts as whole too.
  const size_t wanted = std::min(file_size, limit);
  contents->clear();
  contents->resize(wanted + 1);
  size_t filled = 0;
  while (filled < contents->size()) {
    const size_t room = contents->size() - filled;
    const DWORD chunk =
        room > 0x40000000u ? 0x40000000u : static_cast<DWORD>(room);
    DWORD n = 0;
    if (!ReadFile(file, contents->data() + filled, chunk, &n, nullptr)) {
      *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
      CloseHandle(file);
      return false;
    }
    // A read of zero bytes is the end of the file, which may come early if the file has shrunk.
    if (n == 0) break;
    filled += n;
  }
  CloseHandle(file);
  *whole = file_size <= limit || filled <= limit;
  // Past the limit the extra byte was there from the start and says nothing about growth, so
  // growth is told only for a file that fitted.
  if (grew != nullptr) *grew = file_size <= limit && filled > file_size;
  // Drops the probe byte if it was filled, and the unused end of the buffer if the file ended
  // early.
  contents->resize(std::min(filled, wanted));
  return true;
}

// On failure no half-written file is left: whatever is at `path` is deleted, even if a file was
// there before, since opening it had already emptied it. Empty data leaves an empty file.
bool WriteWholeFile(const std::string& path, std::string_view data,
                    FileError* error) {
  const std::wstring wide = Widen(path);
  HANDLE file = OpenForWriting(wide, error);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD error_code = 0;
  bool ok = WriteAll(file, data, &error_code);
  // Closing can report a failure of its own, but an earlier write error is the one kept. The close
  // must also come before the delete, because the handle shares nothing and would block it.
  if (!CloseHandle(file) && ok) {
    ok = false;
    error_code = GetLastError();
  }
  if (!ok) {
    *error = {FileProblem::kSystem, SystemMessage(error_code)};
    DeleteFileW(wide.c_str());
  }
  return ok;
}

// Replaces `to` if it exists and returns only once the move has reached the disk. Copying is not
// allowed for, so a move to another volume fails. On failure `from` is deleted, unlike in
// MovePath, so callers must not count on it still being there.
bool MoveFileOver(const std::string& from, const std::string& to,
                  FileError* error) {
  const std::wstring wide_from = Widen(from);
  if (MoveFileExW(wide_from.c_str(), Widen(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
  // Comes after the message is made, since this call may change the last error.
  DeleteFileW(wide_from.c_str());
  return false;
}

// LinkedPath gives the end of a whole chain of links in one step. A link whose target cannot be
// opened yields an empty string, and then `path` itself is the answer.
std::string ReplacedPath(const std::string& path) {
  const std::string linked = LinkedPath(path);
  return linked.empty() ? path : linked;
}

// The old folder is closed first, so a failed Open leaves the object closed; path_ and handle_ are
// set only on success.
bool OutputFolder::Open(const std::string& path, FileError* error) {
  Close();
  // Not shared for deleting: while the folder is open it cannot be renamed
  // or removed, nor anything put in its place.
  HANDLE folder = CreateFileW(
      Widen(path).c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE,
      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) {
    *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  // Backup semantics open plain files as well as folders, so the handle has to be asked which it
  // is.
  if (!InfoOf(folder, &info) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(folder);
    *error = {FileProblem::kSystem, SystemMessage(ERROR_DIRECTORY)};
    return false;
  }
  path_ = path;
  handle_ = reinterpret_cast<intptr_t>(folder);
  return true;
}

void OutputFolder::Close() {
  if (!IsOpen()) return;
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kNoHandle;
}

// Mixes the file index with the volume serial number, because an index is unique only within its
// volume. The product comes before the XOR and wraps at 64 bits. FileIdentity uses the same
// formula, so the two results can be compared; equal numbers make the same folder likely, not
// certain.
bool OutputFolder::Identity(uint64_t* identity) const {
  BY_HANDLE_FILE_INFORMATION info;
  if (!IsOpen() || !InfoOf(reinterpret_cast<HANDLE>(handle_), &info))
    return false;
  const uint64_t index =
      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  *identity = index ^ static_cast<uint64_t>(info.dwVolumeSerialNumber) *
                          0x9E3779B97F4A7C15u;
  return true;
}

bool OutputFolder::MakeFile(const std::string& name, intptr_t* file,
                            bool* exists, FileError* error) const {
  HANDLE made = INVALID_HANDLE_VALUE;
  // FILE_CREATE never opens what is there, a link included. *exists is set only when this fails,
  // so it means nothing after a success. The handle passes to the caller, to be closed with
  // CloseFile.
  const NTSTATUS status =
      OpenIn(reinterpret_cast<HANDLE>(handle_), Widen(name), FILE_GENERIC_WRITE,
             FILE_CREATE, FILE_NON_DIRECTORY_FILE, &made);
  if (status < 0) {
    *exists = status == kNameCollision;
    *error = {FileProblem::kSystem, StatusMessage(status)};
    return false;
  }
  *file = reinterpret_cast<intptr_t>(made);
  return true;
}

OutputFolder::Held OutputFolder::Compare(const std::string& name,
                                         const ByteSource& data,
                                         FileError* error) {
  // A reparse point (a symbolic link, a junction) is opened itself, and a
  // folder opens too: what was opened tells what has the name.
  HANDLE file = INVALID_HANDLE_VALUE;
  NTSTATUS status = OpenIn(reinterpret_cast<HANDLE>(handle_), Widen(name),
                           FILE_GENERIC_READ, FILE_OPEN, 0, &file);
  // A file that may not be read may still be one to replace.
  if (status == kAccessDenied)
    status = OpenIn(reinterpret_cast<HANDLE>(handle_), Widen(name),
                    FILE_READ_ATTRIBUTES, FILE_OPEN, 0, &file);
  // The reason is filled in even for kNothing, so callers must go by the result and not by whether
  // *error is set.
  if (status < 0) {
    *error = {FileProblem::kSystem, StatusMessage(status)};
    return status == kNameNotFound || status == kPathNotFound ? Held::kNothing
                                                              : Held::kRefused;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!InfoOf(file, &info)) {
    *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
    CloseHandle(file);
    return Held::kRefused;
  }
  const DWORD type = GetFileType(file);
  // Different bytes is the answer until something speaks against it; the tests below turn it into
  // a refusal for anything but a plain file.
  Held held = Held::kOtherBytes;
  // Tested before the folder bit because a junction or a link to a folder carries both, and is to
  // be reported as a link.
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    *error = FileError{FileProblem::kSymbolicLinkInTheWay, {}};
    held = Held::kRefused;
  } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    *error = {FileProblem::kIsFolder, {}};
    held = Held::kRefused;
  } else if (type != FILE_TYPE_DISK) {
    *error = FileError{FileProblem::kNotRegularFile, {}};
    held = Held::kRefused;
  }
  // The size comes in two halves of 32 bits: a high part of 1 and a low part of 0 make 4 GiB.
  const uint64_t size =
      (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  // A different length settles the matter without reading a byte.
  if (held == Held::kRefused || size != data.Size()) {
    CloseHandle(file);
    return held;
  }
  // A read refused, for a file opened to be looked at only, ends the
  // comparison as a short one does.
  const bool same = SameBytes(reinterpret_cast<intptr_t>(file), data);
  CloseHandle(file);
  return same ? Held::kSameBytes : Held::kOtherBytes;
}

// Goes by the read-only attribute alone, without trying the access rights, so a true answer does
// not promise that a write will succeed. A name that cannot be opened, a missing one included,
// gives false.
bool OutputFolder::MayWrite(const std::string& name, FileError* error) {
  HANDLE file = INVALID_HANDLE_VALUE;
  const NTSTATUS status = OpenIn(reinterpret_cast<HANDLE>(handle_), Widen(name),
                                 FILE_READ_ATTRIBUTES, FILE_OPEN, 0, &file);
  if (status < 0) {
    *error = {FileProblem::kSystem, StatusMessage(status)};
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  const bool read_only =
      InfoOf(file, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
  CloseHandle(file);
  if (!read_only) return true;
  *error = {FileProblem::kSystem, StatusMessage(kAccessDenied)};
  return false;
}

// Renames through a handle to the file, which needs the DELETE right, and replaces a file that has
// the new name. A link is moved itself, not its target. On failure `from` stays where it is,
// unlike in MoveFileOver.
bool OutputFolder::MoveOver(const std::string& from, const OutputFolder& to,
                            const std::string& to_name,
                            FileError* error) const {
  const HANDLE folder = reinterpret_cast<HANDLE>(handle_);
  HANDLE file = INVALID_HANDLE_VALUE;
  const NTSTATUS status = OpenIn(folder, Widen(from), DELETE, FILE_OPEN,
                                 FILE_NON_DIRECTORY_FILE, &file);
  if (status < 0) {
    *error = {FileProblem::kSystem, StatusMessage(status)};
    return false;
  }
  // The new name is taken relative to its folder too.
  const std::wstring target = Widen(to_name);
  // The name is stored at the end of the structure, so the buffer is longer than the type: "b.txt"
  // adds 10 bytes. The structure's own size already covers the fixed part and any padding. No
  // terminator is needed, as FileNameLength gives the length in bytes.
  std::string buffer(
      sizeof(FILE_RENAME_INFORMATION) + target.size() * sizeof(wchar_t), '\0');
  auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  // Makes the target name relative to the other folder's handle, so `to` must be open as well.
  rename->RootDirectory = reinterpret_cast<HANDLE>(to.handle_);
  rename->FileNameLength = static_cast<ULONG>(target.size() * sizeof(wchar_t));
  std::memcpy(rename->FileName, target.data(), rename->FileNameLength);
  IO_STATUS_BLOCK io{};
  const NTSTATUS moved =
      NtSetInformationFile(file, &io, rename, static_cast<ULONG>(buffer.size()),
                           FileRenameInformation);
  CloseHandle(file);
  if (moved >= 0) return true;
  *error = {FileProblem::kSystem, StatusMessage(moved)};
  return false;
}

void OutputFolder::Remove(const std::string& name) const {
  // The file is opened to be deleted on closing, so CloseHandle is what removes it. A link goes
  // itself, not its target, and folders are refused. Failure is not reported.
  HANDLE file = INVALID_HANDLE_VALUE;
  if (OpenIn(reinterpret_cast<HANDLE>(handle_), Widen(name), DELETE, FILE_OPEN,
             FILE_NON_DIRECTORY_FILE | FILE_DELETE_ON_CLOSE, &file) >= 0)
    CloseHandle(file);
}

bool OutputFolder::WriteTo(intptr_t file, std::string_view data,
                           FileError* error) {
  DWORD error_code = 0;
  if (WriteAll(reinterpret_cast<HANDLE>(file), data, &error_code)) return true;
  *error = {FileProblem::kSystem, SystemMessage(error_code)};
  return false;
}

bool OutputFolder::WriteTo(intptr_t file, const ByteSource& data,
                           FileError* error) {
  // Small pieces are gathered into a buffer of the writer's own, so that a
  // message of a head, a body and a tail costs one call, as one string
  // would; a piece too big for it is written as it is.
  class Writer : public PieceTaker {
   public:
    explicit Writer(HANDLE file) : file_(file) {}
    // The second argument, whether the piece lasts, is of no use here: each piece is copied or
    // written before this returns, so it need not outlive the call.
    bool Take(std::string_view piece, bool) override {
      // With 4000 bytes held, a piece of 200 would make 4200, more than 4096, so the 4000 go out
      // first and the piece starts the buffer anew. The flush also comes before a piece that is
      // written directly, which keeps the bytes in order.
      if (used_ + piece.size() > sizeof gathered_ && !Flush()) return false;
      if (piece.size() > sizeof gathered_)
        return WriteAll(file_, piece, &error_code);
      std::memcpy(gathered_ + used_, piece.data(), piece.size());
      used_ += piece.size();
      return true;
    }
    bool Flush() {
      // With nothing gathered this makes no system call and succeeds, so flushing twice or
      // flushing an empty message costs nothing.
      const bool ok =
          WriteAll(file_, std::string_view(gathered_, used_), &error_code);
      used_ = 0;
      return ok;
    }
    DWORD error_code = 0;

   private:
    const HANDLE file_;
    char gathered_[4096];
    size_t used_ = 0;
  };
  Writer writer(reinterpret_cast<HANDLE>(file));
  // The last flush writes what is still gathered; without it a short message would never reach the
  // file. It is skipped when a piece has failed.
  if (data.Pieces(writer) && writer.Flush()) return true;
  *error = {FileProblem::kSystem, SystemMessage(writer.error_code)};
  return false;
}

bool OutputFolder::ReadFrom(intptr_t file, char* data, size_t size,
                            size_t* got) {
  // One call reads at most 1 GiB and may give less than asked, so callers must go on until *got is
  // 0, the end of the file. On failure the last error is left as it is for SpillFile::Read to
  // fetch.
  const DWORD chunk =
      size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  DWORD n = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(file), data, chunk, &n, nullptr))
    return false;
  *got = n;
  return true;
}

bool OutputFolder::CloseFile(intptr_t file, FileError* error) {
  if (CloseHandle(reinterpret_cast<HANDLE>(file))) return true;
  if (error != nullptr)
    *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
  return false;
}

WholeOutcome OutputFolder::MakeWhole(const std::string&, const ByteSource&,
                                     FileError*) const {
  // A file made here has its name from the start.
  return WholeOutcome::kCannot;
}

bool OutputFolder::Exists(std::string_view name) {
  // name_ is a member, so its storage can be used again from one call to the next.
  name_.assign(name);
  HANDLE file = INVALID_HANDLE_VALUE;
  const NTSTATUS status =
      OpenIn(reinterpret_cast<HANDLE>(handle_), Widen(name_),
             FILE_READ_ATTRIBUTES, FILE_OPEN, 0, &file);
  if (status >= 0) CloseHandle(file);
  // Something that cannot be opened to be looked at is there all the same.
  return status != kNameNotFound && status != kPathNotFound;
}

bool SpillFile::Open(const OutputFolder& folder, const std::string& name,
                     bool* exists, FileError* error) {
  Close();
  // Made relative to the folder, not shared, and gone once it is closed,
  // which the system does however the process ends.
  HANDLE made = INVALID_HANDLE_VALUE;
  // FILE_DELETE_ON_CLOSE needs the DELETE right, and FILE_READ_DATA lets the same handle read back
  // what it wrote, which no second handle could do as the file is not shared.
  const NTSTATUS status =
      OpenIn(reinterpret_cast<HANDLE>(folder.handle_), Widen(name),
             FILE_GENERIC_WRITE | FILE_READ_DATA | DELETE, FILE_CREATE,
             FILE_NON_DIRECTORY_FILE | FILE_DELETE_ON_CLOSE, &made);
  if (status < 0) {
    *exists = status == kNameCollision;
    *error = {FileProblem::kSystem, StatusMessage(status)};
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(made);
  size_ = 0;
  return true;
}

bool SpillFile::Write(std::string_view data, FileError* error) {
  DWORD error_code = 0;
  if (!WriteAll(reinterpret_cast<HANDLE>(handle_), data, &error_code)) {
    *error = {FileProblem::kSystem, SystemMessage(error_code)};
    return false;
  }
  // Counts only writes that went through whole; a failed one may have left bytes in the file that
  // size_ does not include.
  size_ += data.size();
  return true;
}

// Writing and reading share one file position, so this must come between the last Write and the
// first Read, or Read would start at the end and find nothing.
bool SpillFile::Rewind(FileError* error) {
  LARGE_INTEGER start{};
  if (SetFilePointerEx(reinterpret_cast<HANDLE>(handle_), start, nullptr,
                       FILE_BEGIN))
    return true;
  *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
  return false;
}

bool SpillFile::Read(char* data, size_t size, size_t* got, FileError* error) {
  // The last error is read straight after ReadFrom, with no other call between them to change it.
  if (OutputFolder::ReadFrom(handle_, data, size, got)) return true;
  *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
  return false;
}

void SpillFile::Close() {
  if (handle_ == kNoHandle) return;
  // Closing also deletes the file, so what was spilled is gone after this.
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kNoHandle;
  size_ = 0;
}

bool FolderEntries(const std::string& folder, std::vector<std::string>* names,
                   FileError* error) {
  names->clear();
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Widen(folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    // An ordinary folder lists at least "." and "..", but the root of a drive does not, so an
    // empty root matches nothing. That is an empty list, not a failure.
    if (code == ERROR_FILE_NOT_FOUND) return true;
    *error = {FileProblem::kSystem, SystemMessage(code)};
    return false;
  }
  // The first entry came with FindFirstFileW, so it is handled before the next is asked for. The
  // names come in the file system's order, unsorted.
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") names->push_back(Narrow(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

// Unlike RemoveOne, this leaves the read-only attribute alone, so such a file is not removed; nor
// is a folder.
bool RemoveFile(const std::string& path) {
  return DeleteFileW(Widen(path).c_str()) != 0;
}

MakeFolderResult MakeFolder(const std::string& path, FileError* error) {
  if (CreateDirectoryW(Widen(path).c_str(), nullptr))
    return MakeFolderResult::kMade;
  // Kept at once, because IsFolder below makes a system call that may change the last error.
  // ERROR_ALREADY_EXISTS comes for a file of that name too, so kPathAccessError does not prove
  // that a folder is there. A missing parent folder ends as kOtherError.
  const DWORD code = GetLastError();
  *error = {FileProblem::kSystem, SystemMessage(code)};
  // Windows may report a folder that is there as access denied.
  if (code == ERROR_ALREADY_EXISTS ||
      (code == ERROR_ACCESS_DENIED && IsFolder(path)))
    return MakeFolderResult::kPathAccessError;
  return MakeFolderResult::kOtherError;
}

bool MovePath(const std::string& from, const std::string& to,
              FileError* error) {
  // Without the replace flag an existing `to` makes the move fail, and `from` is left as it was.
  if (MoveFileExW(Widen(from).c_str(), Widen(to).c_str(),
                  MOVEFILE_WRITE_THROUGH))
    return true;
  *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
  return false;
}

namespace {

// Removes the file, link or empty folder at `path`, read-only or not.
bool RemoveOne(const std::wstring& path, DWORD attributes, FileError* error) {
  // Windows refuses to delete what is marked read-only, so that one bit is cleared and the others
  // are kept. If clearing fails, the removal below fails too and gives the reason.
  if (attributes & FILE_ATTRIBUTE_READONLY)
    SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  // A junction or a link to a folder has the folder bit and must go by RemoveDirectoryW, which
  // takes away the link and leaves its target.
  const bool removed = (attributes & FILE_ATTRIBUTE_DIRECTORY)
                           ? RemoveDirectoryW(path.c_str())
                           : DeleteFileW(path.c_str());
  if (removed) return true;
  *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
  return false;
}

// Removes what is in the folder `path`, at any depth; a link (a reparse
// point) is removed, never entered.
bool RemoveContents(const std::wstring& path, FileError* error) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
    return false;
  }
  bool ok = true;
  do {
    const std::wstring name = found.cFileName;
    // In a do-while loop `continue` goes to the condition, so the next entry is still fetched.
    if (name == L"." || name == L"..") continue;
    const std::wstring inner = path + L"\\" + name;
    const DWORD attributes = found.dwFileAttributes;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
      ok = RemoveContents(inner, error);
    // A folder is removed only after its contents, as RemoveDirectoryW takes empty ones only. The
    // first failure ends the walk at every level, and what was removed before it stays removed.
    if (ok) ok = RemoveOne(inner, attributes, error);
  } while (ok && FindNextFileW(find, &found));
  // Closed before returning because an open search keeps the folder in use, and the caller removes
  // the folder next.
  FindClose(find);
  return ok;
}

}  // namespace

bool RemoveFolderTree(const std::string& path, FileError* error) {
  const std::wstring wide = Widen(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
    return false;
  }
  // Only a real folder is emptied first; a file, or a link to a folder, goes straight to
  // RemoveOne, so a link's target keeps its contents.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) &&
      !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      !RemoveContents(wide, error))
    return false;
  return RemoveOne(wide, attributes, error);
}

// False means either that something is in the folder or that it could not be listed; *error is
// written only in the second case.
bool IsEmptyFolder(const std::string& path, FileError* error) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((Widen(path) + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
    return false;
  }
  bool empty = true;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") empty = false;
  } while (empty && FindNextFileW(find, &found));
  FindClose(find);
  return empty;
}

bool InputFile::Open(const std::string& path, FileError* error) {
  // Any file held before is let go first, so a failed Open leaves the object closed.
  Close();
  HANDLE file = OpenToRead(Widen(path), FileProblem::kNotRegularFile, error);
  if (file == INVALID_HANDLE_VALUE) return false;
  handle_ = reinterpret_cast<intptr_t>(file);
  return true;
}

bool InputFile::Read(char* data, size_t size, size_t* got, FileError* error) {
  // A request for 3 GiB gets at most 1 GiB, so callers must go by *got and read on; 0 marks the
  // end of the file.
  const DWORD chunk =
      size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  DWORD n = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(handle_), data, chunk, &n, nullptr)) {
    *error = {FileProblem::kSystem, SystemMessage(GetLastError())};
    return false;
  }
  *got = n;
  return true;
}

void InputFile::Close() {
  if (handle_ == kNoHandle) return;
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kNoHandle;
}

bool IsFolder(const std::string& path) {
  // A link to a folder counts as one, since the link itself carries the folder bit.
  const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::string& path) {
  // Looks at the name itself, so a link whose target is gone still exists. Any failure to get the
  // attributes counts as absent.
  return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// An empty result stands both for a path that is no link and for a link that cannot be resolved.
std::string LinkedPath(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return {};
  HANDLE file = OpenToLookAt(path);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::wstring target(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(file, target.data(),
                                      static_cast<DWORD>(target.size()), 0);
  // When the buffer is too small the call returns the size needed with the terminator, otherwise
  // the length without it. A path of 300 characters first gives 301, the buffer grows to 301, and
  // the second call gives 300, which fits.
  if (n >= target.size()) {
    target.resize(n);
    n = GetFinalPathNameByHandleW(file, target.data(),
                                  static_cast<DWORD>(target.size()), 0);
  }
  CloseHandle(file);
  // Zero is a failure; a length that still does not fit means the path grew between the two calls.
  if (n == 0 || n >= target.size()) return {};
  // Cuts off the unused end, terminator included. Of the prefixes below, the UNC one must be
  // tested first, as it begins with the shorter one: \\?\UNC\server\share loses 7 characters and
  // gains a backslash to become \\server\share, while \\?\C:\logs loses 4 to become C:\logs.
  target.resize(n);
  // The answer comes as "\\?\C:\..." or "\\?\UNC\server\...".
  if (target.starts_with(L"\\\\?\\UNC\\"))
    return "\\" + Narrow(target.substr(7));
  if (target.starts_with(L"\\\\?\\")) return Narrow(target.substr(4));
  return Narrow(target);
}

bool FileIdentity(const std::string& path, uint64_t* identity) {
  // The open follows links, so a link and its target have the same identity.
  HANDLE file = OpenToLookAt(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known) return false;
  const uint64_t index =
      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  *identity = index ^ static_cast<uint64_t>(info.dwVolumeSerialNumber) *
                          0x9E3779B97F4A7C15u;
  return true;
}

// Nothing to do here: SIGXFSZ, the signal that the POSIX version ignores, does not exist on
// Windows.
void KeepRunningPastFileSizeLimit() {}

}  // namespace plimber::platform
