// A conversion run over the selected entries of the host's file list: the
// start questions, the status display and beeps, and each log's conversion
// in turn (log_conversion.h).
#ifndef PLIMBER_CONVERT_CONVERSION_RUN_H_
#define PLIMBER_CONVERT_CONVERSION_RUN_H_

#include <string_view>

#include "convert/host_window.h"
#include "convert/program.h"

namespace plimber {

// One run: every selected entry in list order, each asked about as the mode
// requires, loaded, given its folder and written. Ends with "end" in status
// panel 1, a bold status font and two beeps, unless the user cancels at the
// not-a-log question. Does not start when the folder-name-length box does
// not hold a whole number from 0 to kMaxDirNameLength; the user is told
// why. A log that fails, even for want of memory, is recorded and the run
// goes on; the host hears of every failure once, at the end.
// Leaves in p.Run what became of the run; takes Config.DirNameLength from
// the box.
// REQUIRES: p.Host set.
void RunConversion(Program& p);

// Shows "working!" and the name of the log in hand.
void ShowWorking(HostWindow& host, std::string_view name);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_CONVERSION_RUN_H_
