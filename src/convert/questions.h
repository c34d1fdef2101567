// The questions a conversion run asks, and its notice about a folder-name
// length it cannot use. Each asks the host and returns the answer; none
// changes anything else.
#ifndef PLIMBER_CONVERT_QUESTIONS_H_
#define PLIMBER_CONVERT_QUESTIONS_H_

#include <string>
#include <string_view>

#include "convert/host_window.h"
#include "platform/file.h"

namespace plimber {

// The start question for the log `name`, whose output folder is to be
// `output_folder`, in the mode `full_auto` says.
Answer ConfirmStart(HostWindow& host, std::string_view name, bool full_auto,
                    std::string_view output_folder);

// Asks whether the log `name`, which holds no header line, is to be skipped
// (OK) or the run stopped.
Answer ConfirmSkip(HostWindow& host, std::string_view name);

// What went wrong while making the output folder.
struct FolderFailure {
  platform::MakeFolderResult Kind;
  std::string Reason;
};

// In Semi Auto mode asks, for a PathAccessError, whether to go on into the
// existing folder. Returns the answer, or Yes when nothing was asked: the
// run then goes on as after Yes.
Answer ReportFileError(HostWindow& host, bool full_auto,
                       const FolderFailure& failure);

// Tells the user that `text` is no folder-name length a run can use.
void TellBadDirNameLength(HostWindow& host, std::string_view text);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_QUESTIONS_H_
