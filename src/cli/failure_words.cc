/*
 * Turns the record of a failure into one line of English. FailureText picks the frame from the
 * step that failed, with OutputWords giving the opening for an output, and ReasonText supplies the
 * cause at the end. FileErrorText wraps a bare file error in such a record, so both entry points
 * share one set of reasons.
 */
#include "cli/failure_words.h"

#include <string_view>

#include "convert/outputs.h"

namespace plimber {
namespace {

std::string ReasonText(const Failure& f) {
  switch (f.Why) {
    case Reason::kSystem:
    case Reason::kNoUtf8Converter:
      return f.SystemText;
    case Reason::kNotRegularFile:
      return "not a regular file";
    case Reason::kIsFolder:
      return "is a folder";
    case Reason::kIsDeviceOrPipe:
      return "is not a regular file (a device, pipe or socket)";
    case Reason::kSymbolicLinkInTheWay:
      return "a symbolic link has that name (it is not followed)";
    case Reason::kNotAFolder:
      return "not a folder";
    case Reason::kFolderIsNoLog:
      return "is a folder, not a log file";
    case Reason::kNotEnoughMemory:
      return "not enough memory";
    case Reason::kCannotNameAFolder:
      return "\"" + f.Detail + "\" cannot be the name of a new folder";
    case Reason::kNotAFolderInTheWay:
      return f.SystemText + " (something that is not a folder has that name)";
    case Reason::kCutShort:
      return "the file was cut short";
    case Reason::kNotAnArchive:
      return "the folder holds files that are no archive of plimber-cli, and "
             "only an archive is replaced; give a new or empty folder";
  }
  // Reached for a value that no case names. The switch has no default, so a compiler can warn when
  // a new Reason lacks its words.
  return f.SystemText;
}

// How the failure of an output begins, before its path.
std::string_view OutputWords(std::string_view kind) {
  if (kind == kMboxKind) return "cannot write the mbox file ";
  if (kind == kMaildirKind) return "cannot deliver into the Maildir ";
  if (kind == kHtmlKind) return "cannot write the HTML archive ";
  return "cannot write the output ";
}

}  // namespace

std::string FailureText(const Failure& f) {
  switch (f.What) {
    case Step::kMakingOutputFolder:
      return f.Path + ": cannot make the output folder: " + ReasonText(f);
    case Step::kWritingOutput: {
      std::string text(OutputWords(f.Output));
      text.append(f.Path).append(": ");
      // Detail is optional and goes between path and reason; without it an mbox failure reads
      // "cannot write the mbox file all.mbox: the file was cut short".
      if (!f.Detail.empty()) text.append(f.Detail).append(": ");
      return text + ReasonText(f);
    }
    default:
      return f.Path + ": " + ReasonText(f);
  }
}

std::string FileErrorText(const platform::FileError& error) {
  // The step and the empty path just fill the record: ReasonText uses neither, so the caller must
  // name the file itself.
  Failure failure = FileFailure(Step::kReadingLog, "", error);
  return ReasonText(failure);
}

}  // namespace plimber
