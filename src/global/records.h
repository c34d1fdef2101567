// The four records that a conversion and the windows share. Each exists once,
// inside Program (convert/program.h), and the operations read and write them
// in place; docs/architecture.md says who may change what.
#ifndef PLIMBER_GLOBAL_RECORDS_H_
#define PLIMBER_GLOBAL_RECORDS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "global/encodings.h"
#include "global/log_date.h"
#include "global/question.h"

namespace plimber {

// Width of a message number in a header line and of a reply number in the
// line below it.
inline constexpr int kNumberWidth = 3;

// The log being converted. Text holds the file's bytes as read, except that
// the header lines' ideographic spaces are folded in place. Its lines are
// not kept one by one: a log of empty lines would need several times its
// own size for that. Kept are where every kLineBlock-th line begins and a bit
// or two per line; Line() finds a line's ends from there, stepping forward
// from the line it found last, so walking the lines in order costs no more
// than reading them. Slot 0 of HeaderFlags is an empty line that belongs to
// no log, so the log's first line is slot 1 and its last line is slot
// LineCount().
struct LogBuffer {
  static constexpr size_t kLineBlock = 64;
  // A folded header line is moved to end where it ended before folding; the
  // bytes it gave up before it hold this, which no header line begins with.
  static constexpr char kFoldFiller = '\0';

  std::string Text;
  // Where lines 1, 1 + kLineBlock, 1 + 2 * kLineBlock, ... begin in Text.
  std::vector<size_t> BlockStarts;
  std::vector<bool> HeaderFlags;  // true marks a message header line
  std::vector<bool> FoldedLines;  // lines that folding made shorter
  size_t LineIndex = 0;           // the cursor: the current line

  size_t LineCount() const {
    return HeaderFlags.empty() ? 0 : HeaderFlags.size() - 1;
  }
  // The bytes of line `index`; empty for slot 0 and past the last line.
  std::string_view Line(size_t index) const;
  int32_t Flag(size_t index) const {
    return index < HeaderFlags.size() && HeaderFlags[index] ? 1 : 0;
  }
  // Empties the lines and flags, keeping Text: no lines are split.
  void ClearLines();
  // Empties them and adds slot 0: the lines are being split.
  void StartLines();
  // Adds the line Text[begin, end), after every line added before.
  // REQUIRES: StartLines was called.
  void AddLine(size_t begin, size_t end, bool header);

 private:
  // The last line Line() found, where it begins and ends, and the first CR
  // and the first LF at or after its beginning.
  struct Cursor {
    size_t line = 0;  // 0: nothing found yet
    size_t begin = 0;
    size_t end = 0;
    size_t next_cr = 0;
    size_t next_lf = 0;
  };
  void MoveTo(size_t line, size_t begin) const;
  mutable Cursor cursor_;
};

// The fields of the message being written, as bytes in the log's code page.
struct MessageFields {
  std::string MessageNumber;
  std::string SenderId;
  std::string HandleName;
  std::string Subject;
  LogDate MessageDate;
  LogTime MessageTime;
  std::string ReplyNumber;
  std::string Body;  // each body line followed by CR LF
};

// What became of one log of a run.
enum class LogOutcome { kConverted, kSkipped, kFailed };

// What the run was doing when something failed.
enum class Activity {
  kReadingLog,
  kConvertingLog,  // the log was read; its messages were being made
  kMakingOutputFolder,
  kWritingMessage,
  kWritingMbox,
  kWritingMaildir,
};

// One failure of a run: the file or folder, what was being done with it and
// the reason, in the system's words ("Permission denied") or a few of our
// own ("not a regular file", "not enough memory").
struct Failure {
  std::string Path;
  Activity What = Activity::kReadingLog;
  std::string Reason;
};

// What became of one log the run took in hand; the log's conversion fills
// in the report it is given.
struct LogReport {
  std::string Name;  // file name as listed
  std::string LogPath;
  std::string OutputFolder;  // empty when no folder was made
  // Where OutputFolder really is, when it is a symbolic link; else empty.
  std::string LinkedFolder;
  LogOutcome Outcome = LogOutcome::kConverted;
  // Message files made: a message that repeats one written earlier in the
  // run byte for byte is not counted again.
  size_t MessagesWritten = 0;
  // Messages whose file name an earlier message of the run had taken, each
  // either the same message again or written under the next free name.
  size_t RepeatedNumbers = 0;
  // Messages written in the log's code page although UTF-8 was asked for,
  // as not all of their bytes convert.
  size_t KeptInCodePage = 0;
  // The name of the code page the log was read in, when it was detected.
  std::string Encoding;
  // The log grew while it was read: what it held when it was opened was
  // converted.
  bool GrewWhileRead = false;
};

// How far the scan of the log in hand came; the values are those of the
// tool's first design.
enum class LogScan : int16_t {
  kNoHeader = 0,
  kHeadersFound = kNumberWidth,
  kAborted = 10,  // the user stopped the run at the not-a-log question
};

// The state of a run and of the editor commands. RunConversion and the main
// window's editor commands change it; everyone else reads it.
struct RunState {
  bool FullAuto = false;  // ask only before the first log
  bool FirstPromptDone = false;
  // The answer to the last start question of a run, or to the editor
  // question.
  Answer LastAnswer = Answer::kCancel;
  // The list position in hand, and the last one. After a run that went to
  // its end FileIndex is LastFileIndex + 1; after one that stopped, the
  // position it stopped at.
  int FileIndex = 0;
  int LastFileIndex = 0;
  std::vector<std::string> SelectedNames;  // one per list entry
  // The log in hand (or the last one) and its output folder.
  std::string LogPath;
  std::string OutputFolder;
  LogScan ScanState = LogScan::kNoHeader;
  // One report per log the run took in hand, in order.
  std::vector<LogReport> Reports;
  // Every failure of the run, in the order they happened.
  std::vector<Failure> Failures;
};

// The folder-name length without a setting, and the longest a run takes
// from the window or the command line.
inline constexpr int16_t kDefaultDirNameLength = 3;
inline constexpr int16_t kMaxDirNameLength = 32767;

// How message files are written: the plain layout, MIME in the log's code
// page, or MIME in UTF-8; the values are those of the settings file's
// "[Mime]=" line.
enum class MimeMode : int8_t { kOff = 0, kLogCodePage = 1, kUtf8 = 2 };

// The user's settings and the program's own locations (settings.h reads and
// writes them).
struct Settings {
  std::string DefaultDir;
  int16_t DirNameLength = kDefaultDirNameLength;
  std::string EditorCommand;
  std::string SettingsPath;
  std::string WindowsDir;
  std::string ProgramDir;
  // The logs' code page: one of the names of encodings.h.
  std::string Encoding{kShiftJisEncoding};
  MimeMode Mime = MimeMode::kOff;
};

}  // namespace plimber

#endif  // PLIMBER_GLOBAL_RECORDS_H_
