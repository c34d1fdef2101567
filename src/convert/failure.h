// What went wrong in a run, as values: what was being done, with which file,
// and why, as a reason code with the system's own words where the system
// gave them. Each program words a failure in its own language from these
// (the command-line tool in English, the window in Japanese).
#ifndef PLIMBER_CONVERT_FAILURE_H_
#define PLIMBER_CONVERT_FAILURE_H_

#include <string>
#include <string_view>

#include "platform/file.h"

namespace plimber {

// What the run was doing when something failed.
enum class Step {
  kReadingLog,
  kConvertingLog,  // the log was read; its messages were being made
  kMakingOutputFolder,
  kWritingMessage,
  kWritingOutput,  // one of the run's outputs beside the .eml files
};

enum class Reason {
  kSystem,  // Failure::SystemText says why, in the system's words
  // Found by the file layer (platform::FileProblem).
  kNotRegularFile,
  kIsFolder,
  kIsDeviceOrPipe,
  kSymbolicLinkInTheWay,
  kNotAFolder,
  kFolderIsNoLog,    // a folder has the log's name
  kNotEnoughMemory,  // the log, or one message, needs more than there is
  // The folder name Failure::Detail cannot name a folder of the log's own
  // ("." or "..", or dots and blanks only on Windows).
  kCannotNameAFolder,
  // Something that is not a folder has the output folder's name; the
  // system's words are in SystemText.
  kNotAFolderInTheWay,
  // The system cannot convert the log's code page to UTF-8 at all
  // (SystemText says why); its messages stay in their code page.
  kNoUtf8Converter,
  // A file of the run's own ended before what was written to it.
  kCutShort,
  // The output folder holds files that are no archive of this program:
  // only an archive is replaced.
  kNotAnArchive,
};

struct Failure {
  Step What = Step::kReadingLog;
  // The file or folder: the log, a message file, the output folder, or the
  // output (with kWritingOutput).
  std::string Path;
  Reason Why = Reason::kSystem;
  std::string SystemText;
  // With kCannotNameAFolder the name; with kWritingOutput, the file or
  // folder inside the output that failed, when it is not Path itself.
  std::string Detail;
  // With kWritingOutput: which kind of output (OutputKindName, outputs.h).
  std::string_view Output;
};

// The failure of a file operation on `path` while doing `what`.
Failure FileFailure(Step what, std::string_view path,
                    const platform::FileError& error);

// The log `path` whose texts the system's converter could not take to
// UTF-8, in its words `system_text`.
Failure NoUtf8ConverterFailure(std::string_view path, std::string system_text);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_FAILURE_H_
