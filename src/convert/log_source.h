// Where a run's logs come from. A run is given a list of them and asks each
// for its bytes when it converts it; a log file is one kind
// (file_log_source.h), and anything else that can hand over a log's bytes
// can be another.
#ifndef PLIMBER_CONVERT_LOG_SOURCE_H_
#define PLIMBER_CONVERT_LOG_SOURCE_H_

#include <memory>
#include <string>
#include <vector>

#include "convert/failure.h"

namespace plimber {

class LogSource {
 public:
  virtual ~LogSource() = default;

  // The name the user knows the log by, as UTF-8 (a file name): shown in
  // the questions and the progress, and what its output folder's name is
  // taken from.
  virtual const std::string& Name() const = 0;
  // The folder the log's output folder is made in.
  virtual const std::string& OutputParent() const = 0;
  // What names the log in reports and failures, as UTF-8 (a file's path).
  virtual const std::string& Identity() const = 0;

  // Replaces *bytes with the log's bytes, as far as they reached when the
  // reading began; *grew tells that more came meanwhile, which is left out.
  // On failure returns false with *bytes empty and *failure saying why. May
  // be called from any thread, by one at a time.
  virtual bool Read(std::string* bytes, bool* grew, Failure* failure) const = 0;
};

using LogList = std::vector<std::shared_ptr<const LogSource>>;

}  // namespace plimber

#endif  // PLIMBER_CONVERT_LOG_SOURCE_H_
