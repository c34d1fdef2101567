// The files and folders the conversion touches, behind one small interface
// with one source per platform. Paths are UTF-8 texts, used as formed.
// Failures return false and say why in *error: one of this layer's own
// findings, or the system's reason in the system's words.
#ifndef PLIMBER_PLATFORM_FILE_H_
#define PLIMBER_PLATFORM_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plimber::platform {

// The line end that mail programs expect in an mbox file or a Maildir
// message on this system: LF on POSIX systems, CR LF on Windows.
#ifdef _WIN32
inline constexpr std::string_view kMailboxLineEnd = "\r\n";
#else
inline constexpr std::string_view kMailboxLineEnd = "\n";
#endif

// Why a file operation failed.
enum class FileProblem {
  kSystem,  // the system refused; FileError::Text says why
  // Something that is not a regular file has the name of a file to write.
  kNotRegularFile,
  kIsFolder,        // a folder has the name of a file to read
  kIsDeviceOrPipe,  // a device, pipe or socket has the name of a file to read
  // A symbolic link has the name of a file to write; it is not followed.
  kSymbolicLinkInTheWay,
  kNotAFolder,  // something that is not a folder has a folder's name
};

struct FileError {
  FileProblem Problem = FileProblem::kSystem;
  std::string Text;  // the system's words, for kSystem
};

// Replaces *contents with the whole of the regular file at `path`, as far as
// it reached when it was opened: a file that grows meanwhile is not followed
// (*grew, when given, tells that it did). Refuses folders (kIsFolder), pipes
// and devices (kIsDeviceOrPipe) without waiting on them.
bool ReadWholeFile(const std::string& path, std::string* contents,
                   FileError* error, bool* grew = nullptr);

// Replaces *contents with at most the first `limit` bytes of the regular
// file at `path`, as ReadWholeFile reads it; *whole tells whether that was
// all of it.
bool ReadFileStart(const std::string& path, size_t limit, std::string* contents,
                   bool* whole, FileError* error, bool* grew = nullptr);

// Creates the file at `path`, or writes over it where it lies if it exists,
// and writes `data`. Never writes through a symbolic link, and refuses a
// pipe or device of that name at once (kNotRegularFile) and a folder
// (kIsFolder), leaving it as it was. When the write cannot be completed the
// partial file is removed, so no failure leaves a file half-written; a file
// that was there is then gone too. A file whose bytes must outlast a failure or
// a kill is written with OutputFolder::Write.
bool WriteWholeFile(const std::string& path, std::string_view data,
                    FileError* error);

// Writes `data` to a new file beside `path` and moves it over `path` in one
// step (OutputFile); when `path` is a symbolic link, the file it leads to is
// replaced that way and the link stays. On failure the file stays as it was
// and nothing is left behind.
bool ReplaceWholeFile(const std::string& path, std::string_view data,
                      FileError* error);

// The file a new version of `path` replaces: `path` itself, or, when it is a
// symbolic link, the file at the end of its links, whether or not that file
// exists yet.
std::string ReplacedPath(const std::string& path);

// Bytes handed over piece by piece, in order: what a file is to hold when it
// is more than one string, or made only as it is written.
class PieceTaker {
 public:
  // Takes the next piece; false stops the handing over. A `lasting` piece
  // stays valid until the source's Pieces returns, any other only during
  // this call.
  virtual bool Take(std::string_view piece, bool lasting) = 0;

 protected:
  ~PieceTaker() = default;
};

class ByteSource {
 public:
  // How many bytes the pieces hold together.
  virtual uint64_t Size() const = 0;
  // Hands the bytes to `take` in order, stopping when it returns false;
  // returns whether every piece was taken.
  virtual bool Pieces(PieceTaker& take) const = 0;

 protected:
  ~ByteSource() = default;
};

// Takes every piece handed to it onto the end of a string.
class AppendedPieces final : public PieceTaker {
 public:
  explicit AppendedPieces(std::string* out) : out_(out) {}
  bool Take(std::string_view piece, bool /*lasting*/) override {
    out_->append(piece);
    return true;
  }

 private:
  std::string* out_;
};

// The bytes of one string as a ByteSource.
class WholeBytes final : public ByteSource {
 public:
  explicit WholeBytes(std::string_view bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool Pieces(PieceTaker& take) const override {
    return take.Take(bytes_, /*lasting=*/true);
  }

 private:
  std::string_view bytes_;
};

// Temporary files. Each is made beside the file it is to become, with a
// name of its own of fewer than 50 characters, relative to their folder,
// so that it fits wherever that file fits: ".plimber-HOST-PID-N.tmp", HOST
// eight hex digits of this computer's name, PID the process's number, N a
// count. A run that is ended by force may leave one behind;
// RemoveLeftovers knows them by that name.
bool IsTemporaryName(std::string_view name);
// The name of temporary file number `n` of this process.
std::string TemporaryName(uint64_t n);
// What every temporary file name of this process begins with, and the name
// of number `n` after it: for a maker of many, which asks the system for
// the computer's name and the process's number once.
std::string TemporaryNameStart();
std::string TemporaryName(std::string_view start, uint64_t n);
// Whether the temporary file `name` was left by another process of this
// computer that is no longer running.
bool IsLeftover(std::string_view name);

// What writing a file into an OutputFolder did.
// What became of a file to be named only once it is whole
// (OutputFolder::MakeWhole).
enum class WholeOutcome {
  kMade,       // written, then given its name
  kNameTaken,  // something has the name; nothing was made
  kCannot,     // this system or file system makes no file without a name
  kFailed,     // the reason is told; nothing was left
};

enum class WriteOutcome {
  kMade,       // nothing had the name: a new file
  kUnchanged,  // a file of the name held exactly these bytes: nothing written
  kReplaced,   // a file of the name held other bytes: a new file took over
               // its name, and the old one, under any other name it has,
               // kept its bytes
};

// A folder that files are written into, opened once: every file is opened
// relative to it, never through a symbolic link, so that a folder or link
// put in its place while it is open cannot take the files elsewhere.
// Names are file names alone, without separators.
class OutputFolder {
 public:
  OutputFolder() = default;
  ~OutputFolder() { Close(); }
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // Opens the folder at `path`; a symbolic link to a folder is followed
  // here, once.
  bool Open(const std::string& path, FileError* error);
  bool IsOpen() const { return handle_ != kNoHandle; }
  void Close();
  const std::string& Path() const { return path_; }

  // A number that tells the open folder apart from every other one, as
  // FileIdentity does; false when it cannot be found out.
  bool Identity(uint64_t* identity) const;

  // Makes `name` hold exactly `data`. A new name costs what writing any new
  // file costs: it is made (refused when anything has the name already),
  // written and closed. When a file has the name, its bytes are compared
  // first, and only other bytes are written: into a temporary file in the
  // folder, which is moved over the name once it is complete, so that the
  // old file stays whole until then, and a file with other names besides
  // (hard links) is never written through. A symbolic link, folder, pipe or
  // device of that name is refused and left alone, as is a file that may
  // not be written. On failure nothing of the new bytes is left in the
  // folder, and a file that was there is as it was.
  //
  // A process ended by force while writing leaves at most the one new file
  // it was making cut short, under its name: the next write of that name
  // finds other bytes there and replaces it.
  bool Write(std::string_view name, const ByteSource& data,
             WriteOutcome* outcome, FileError* error);
  bool Write(std::string_view name, std::string_view data,
             WriteOutcome* outcome, FileError* error) {
    return Write(name, WholeBytes(data), outcome, error);
  }

  // Whether anything has the name `name` in the folder (a link counts).
  bool Exists(std::string_view name);
  // Whether the regular file `name` in the folder holds exactly `data`.
  bool Holds(std::string_view name, const ByteSource& data);
  bool Holds(std::string_view name, std::string_view data) {
    return Holds(name, WholeBytes(data));
  }

  // Makes the new file `name` (refused when anything has the name) holding
  // `data`; on failure nothing of it is left. Unlike Write, it may be called
  // by several threads at once, as may MoveInto.
  bool MakeNew(const std::string& name, const ByteSource& data,
               FileError* error) const;
  // Moves the file `name` to `to_name` in the open folder `to` (which may
  // be this one), over anything of that name there; on failure `name` is
  // removed.
  bool MoveInto(const std::string& name, const OutputFolder& to,
                const std::string& to_name, FileError* error) const;
  // Makes the file `name` holding `data`, seen under its name only once it
  // is whole: written as a file without a name (Linux's O_TMPFILE), then
  // given it, never over anything that has it. One step in the folder
  // instead of three for a file written elsewhere and moved in, and
  // nothing to leave behind whatever ends the process. Where the system
  // cannot (kCannot), the caller writes the file elsewhere and moves it in
  // (MakeNew, MoveInto). May be called by several threads at once.
  WholeOutcome MakeWhole(const std::string& name, const ByteSource& data,
                         FileError* error) const;

  // Removes the temporary files that processes ended by force left in the
  // folder (IsLeftover); returns how many.
  size_t RemoveLeftovers();

 private:
  friend class OutputFile;
  friend class SpillFile;
  static constexpr intptr_t kNoHandle = -1;

  // What has a name, held against the bytes meant for it.
  enum class Held { kNothing, kSameBytes, kOtherBytes, kRefused };

  // The system's steps, relative to the folder. MakeFile makes a new file
  // and sets *exists when something has the name already. Compare tells
  // what `name` holds; for what is no regular file (kRefused) it gives the
  // reason. MayWrite says, with the reason, when the file may not be
  // written.
  bool MakeFile(const std::string& name, intptr_t* file, bool* exists,
                FileError* error) const;
  bool MakeTemporaryFile(std::string* name, intptr_t* file, FileError* error);
  Held Compare(const std::string& name, const ByteSource& data,
               FileError* error);
  bool MayWrite(const std::string& name, FileError* error);
  bool MoveOver(const std::string& from, const OutputFolder& to,
                const std::string& to_name, FileError* error) const;
  bool MoveOver(const std::string& from, const std::string& to,
                FileError* error) const {
    return MoveOver(from, *this, to, error);
  }
  void Remove(const std::string& name) const;
  // Writes the whole of `data` to an open file.
  static bool WriteTo(intptr_t file, std::string_view data, FileError* error);
  static bool WriteTo(intptr_t file, const ByteSource& data, FileError* error);
  // Reads up to `size` bytes of an open file into `data`; *got is 0 at its
  // end.
  static bool ReadFrom(intptr_t file, char* data, size_t size, size_t* got);
  // Whether the open file, of data.Size() bytes, holds exactly `data`,
  // read in pieces into buffer_.
  bool SameBytes(intptr_t file, const ByteSource& data);
  // Closes the file; false, with the reason, when what was written may not
  // have reached it.
  static bool CloseFile(intptr_t file, FileError* error);

  // Writes `data` to a temporary file and moves it over `name`.
  bool Replace(const std::string& name, const ByteSource& data,
               FileError* error);

  std::string path_;
  intptr_t handle_ = kNoHandle;
  std::string name_;    // the name in hand, in storage reused from file to file
  std::string buffer_;  // what is read back to compare
  uint64_t temporaries_ = 0;  // the temporary files made so far
  // The last name written was there already: the next is looked for before
  // it is made, as in a folder of an earlier run most names are. A first
  // run into an empty folder never looks.
  bool names_were_there_ = false;
};

// Bytes set aside for a while by the process that makes them: written,
// then read back from their start. The file has no name that another could
// open or that could be left behind, however the process ends (POSIX: the
// name is removed as soon as the file is made; Windows: the file goes when
// it is closed).
class SpillFile {
 public:
  SpillFile() = default;
  ~SpillFile() { Close(); }
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;

  // Makes it in the open `folder`, under the temporary name `name` (see
  // TemporaryName); *exists tells when something had the name.
  bool Open(const OutputFolder& folder, const std::string& name, bool* exists,
            FileError* error);
  bool IsOpen() const { return handle_ != kNoHandle; }
  uint64_t Size() const { return size_; }
  // Appends `data`.
  bool Write(std::string_view data, FileError* error);
  // Goes back to the start for reading.
  bool Rewind(FileError* error);
  // Reads up to `size` bytes into `data`; *got is 0 at the end.
  bool Read(char* data, size_t size, size_t* got, FileError* error);
  void Close();

 private:
  static constexpr intptr_t kNoHandle = -1;
  intptr_t handle_ = kNoHandle;
  uint64_t size_ = 0;
};

// A new version of a file, written piece by piece into a temporary file
// beside it and moved over it in one step when it is complete. Until then
// the file stays as it was; one that is destroyed or discarded before it is
// committed is removed.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { Discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Makes the temporary file for a new version of `path` (of
  // ReplacedPath(path)) in that file's folder. Several writers of one path
  // each have a file of their own; the last to commit is the one that
  // stays.
  bool Open(const std::string& path, FileError* error);
  bool IsOpen() const { return handle_ != OutputFolder::kNoHandle; }
  // On failure the file is discarded.
  bool Write(std::string_view data, FileError* error);
  // Appends what `spill` holds, from its start. On failure the file is
  // discarded.
  bool Write(SpillFile& spill, FileError* error);
  // Makes `spill` in the folder of the file, where the bytes it keeps are
  // to go in the end.
  bool MakeSpill(SpillFile* spill, FileError* error);
  // Closes the file and moves it over the file it replaces. On failure it
  // is discarded and that file stays as it was.
  bool Commit(FileError* error);
  // Closes and removes the temporary file, if one is open.
  void Discard();

 private:
  OutputFolder folder_;    // where the file and its new version are
  std::string name_;       // the file's name there
  std::string temporary_;  // the new version's name there
  intptr_t handle_ = OutputFolder::kNoHandle;
};

// Moves the file at `from` to `to`, replacing any file there in one step.
// When that fails, `from` is removed and `to` stays as it was.
bool MoveFileOver(const std::string& from, const std::string& to,
                  FileError* error);

// The names of the entries of `folder`, but "." and "..", in no order.
bool FolderEntries(const std::string& folder, std::vector<std::string>* names,
                   FileError* error);

// Removes the file at `path` (not a folder); false when it cannot be.
bool RemoveFile(const std::string& path);

enum class MakeFolderResult {
  kMade,
  // Something of that name exists already: a folder (or a link to one)
  // when IsFolder says so, else a file.
  kPathAccessError,
  kOtherError,
};

// Makes the single folder `path`; its parent must exist.
MakeFolderResult MakeFolder(const std::string& path, FileError* error);

// Makes `folder` and the folders above it that are missing, from below its
// root (path.h); a folder that is there already is fine. On failure
// *failed names the folder that could not be made.
bool MakeFolders(const std::string& folder, FileError* error,
                 std::string* failed);

// Moves the file or folder `from` to `to`, where nothing may be (or, for a
// folder, only an empty folder). When that fails, both stay as they were.
bool MovePath(const std::string& from, const std::string& to, FileError* error);

// Removes the folder `path` and everything in it. A symbolic link in it is
// removed itself, never followed; so is `path` when it is one.
bool RemoveFolderTree(const std::string& path, FileError* error);

// Whether `path` is a folder with nothing in it. False, with the reason in
// *error, when it cannot be listed.
bool IsEmptyFolder(const std::string& path, FileError* error);

// A regular file read piece by piece from its start.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile() { Close(); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool Open(const std::string& path, FileError* error);
  // Reads up to `size` bytes into `data`; *got is 0 at the end of the file.
  bool Read(char* data, size_t size, size_t* got, FileError* error);
  void Close();

 private:
  static constexpr intptr_t kNoHandle = -1;
  intptr_t handle_ = kNoHandle;
};

bool IsFolder(const std::string& path);
// Whether anything at all exists at `path`.
bool FileExists(const std::string& path);

// When `path` is a symbolic link, the full path of what it leads to; else
// empty.
std::string LinkedPath(const std::string& path);

// A number that tells the existing file or folder at `path` apart from
// every other one on the system, however it is reached (links, doubled
// separators); false when it cannot be found out.
bool FileIdentity(const std::string& path, uint64_t* identity);

// Makes a write past the process's file-size limit fail with "File too
// large" rather than end the process. Call once at start-up.
void KeepRunningPastFileSizeLimit();

}  // namespace plimber::platform

#endif  // PLIMBER_PLATFORM_FILE_H_
