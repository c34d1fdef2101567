// Failures of a run: how a log is failed and how a failure reads.
#ifndef PLIMBER_CONVERT_FAILURES_H_
#define PLIMBER_CONVERT_FAILURES_H_

#include <string>
#include <string_view>
#include <vector>

#include "global/records.h"

namespace plimber {

// The reason given when memory runs out.
inline constexpr char kNotEnoughMemory[] = "not enough memory";

// The end of the reason for a folder name that names no folder of the log's
// own ("." or ".."), after the name in double quotes.
inline constexpr char kCannotNameAFolder[] =
    "\" cannot be the name of a new folder";

// Added to the system's reason when the output folder's name is taken by
// something that is not a folder.
inline constexpr char kNotAFolderHasThatName[] =
    " (something that is not a folder has that name)";

// Marks the log of `report` as failed and adds the failure to *failures.
void FailLog(Activity what, std::string_view path, std::string_view reason,
             LogReport* report, std::vector<Failure>* failures);

// The failure in English, "<path>: <what went wrong>", as the command-line
// tool prints it.
std::string FailureText(const Failure& failure);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_FAILURES_H_
