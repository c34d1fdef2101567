// The four records that a conversion and the windows share. Each exists once,
// inside Program (program.h), and the operations read and write them in place.
#ifndef PLIMBER_GLOBAL_RECORDS_H_
#define PLIMBER_GLOBAL_RECORDS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plimber {

// Width of a message number in a header line and of a reply number in the
// line below it.
inline constexpr int kNumberWidth = 3;

// One line of the loaded log: a byte range of LogBuffer::Text, line end not
// included.
struct LineSpan {
  size_t begin = 0;
  size_t size = 0;
};

// The log being converted. Text holds the file's bytes exactly as read; each
// entry of Lines is a range of it. Slot 0 of Lines and HeaderFlags is an
// empty line that belongs to no log, so the log's first line is slot 1 and
// its last line is slot LineCount().
struct LogBuffer {
  std::string Text;
  std::vector<LineSpan> Lines;
  std::vector<int32_t> HeaderFlags;  // 1 marks a message header line
  size_t LineIndex = 0;              // the cursor: the current line

  size_t LineCount() const { return Lines.empty() ? 0 : Lines.size() - 1; }
  // The bytes of line `index`; empty for slot 0 and past the last line.
  std::string_view Line(size_t index) const {
    if (index == 0 || index >= Lines.size()) return {};
    return std::string_view(Text).substr(Lines[index].begin, Lines[index].size);
  }
  int32_t Flag(size_t index) const {
    return index < HeaderFlags.size() ? HeaderFlags[index] : 0;
  }
};

// The fields of the message being written, as bytes in the log's code page.
struct MessageFields {
  std::string MessageNumber;
  std::string SenderId;
  std::string HandleName;
  std::string Subject;
  std::string MessageDate;
  std::string MessageTime;
  std::string ReplyNumber;
  std::string Body;  // each body line followed by CR LF
};

// What became of one log of a run.
enum class LogOutcome { kConverted, kSkipped, kFailed };

struct LogReport {
  std::string Name;  // file name as listed
  std::string LogPath;
  std::string OutputFolder;  // empty when no folder was made
  LogOutcome Outcome = LogOutcome::kConverted;
  size_t MessagesWritten = 0;
  std::string Error;  // "<path>: <reason>" when Outcome is kFailed
  // The name of the code page the log was read in, when it was detected.
  std::string Encoding;
};

// ScanState values.
inline constexpr int16_t kScanNoHeader = 0;
inline constexpr int16_t kScanHeadersFound = kNumberWidth;
inline constexpr int16_t kScanAborted = 10;

// The state of a run and of the editor commands.
struct RunState {
  int16_t FullAuto = 0;
  int16_t FirstPromptDone = 0;
  int16_t Answer = 0;
  int FileIndex = 0;
  int LastFileIndex = 0;
  std::vector<std::string> SelectedNames;  // one per list entry
  std::string LogPath;
  std::string OutputFolder;
  std::string EmlPath;
  int16_t ScanState = kScanNoHeader;
  // One report per log the run took in hand, in order; the last one is the
  // log being converted.
  std::vector<LogReport> Reports;
};

// The user's settings and the program's own locations.
struct Settings {
  std::string DefaultDir;
  int16_t DirNameLength = 3;
  std::string EditorCommand;
  std::string SettingsPath;
  std::string WindowsDir;
  std::string ProgramDir;
  // The logs' code page: "shift_jis", "euc-jp", "utf-8" or "auto".
  std::string Encoding = "shift_jis";
  // 1: message files with MIME headers and encoded words; 0: the plain layout.
  int16_t Mime = 0;
};

}  // namespace plimber

#endif  // PLIMBER_GLOBAL_RECORDS_H_
