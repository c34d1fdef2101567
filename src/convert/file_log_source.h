// A log that is a file.
#ifndef PLIMBER_CONVERT_FILE_LOG_SOURCE_H_
#define PLIMBER_CONVERT_FILE_LOG_SOURCE_H_

#include <memory>
#include <string>

#include "convert/log_source.h"

namespace plimber {

// The file `name` in `folder`, whose output folder goes next to it.
std::shared_ptr<const LogSource> FileLog(std::string folder, std::string name);

// The file at `path`, as given on a command line: its folder is the part
// before the last separator ("." when there is none).
std::shared_ptr<const LogSource> FileLogAt(const std::string& path);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_FILE_LOG_SOURCE_H_
