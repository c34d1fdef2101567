/*
 * Builds Failure values for two kinds of trouble: a file operation that failed and a log that
 * cannot be taken to UTF-8. Both leave Detail and Output empty.
 */
#include "convert/failure.h"

#include <utility>

namespace plimber {

Failure FileFailure(Step what, std::string_view path,
                    const platform::FileError& error) {
  Failure failure;
  failure.What = what;
  failure.Path = path;
  // Only kSystem carries the system's words; the other codes explain themselves. A FileProblem
  // without a case here would come out as kSystem with an empty SystemText, so a new one needs its
  // own case.
  switch (error.Problem) {
    case platform::FileProblem::kSystem:
      failure.Why = Reason::kSystem;
      failure.SystemText = error.Text;
      break;
    case platform::FileProblem::kNotRegularFile:
      failure.Why = Reason::kNotRegularFile;
      break;
    case platform::FileProblem::kIsFolder:
      failure.Why = Reason::kIsFolder;
      break;
    case platform::FileProblem::kIsDeviceOrPipe:
      failure.Why = Reason::kIsDeviceOrPipe;
      break;
    case platform::FileProblem::kSymbolicLinkInTheWay:
      failure.Why = Reason::kSymbolicLinkInTheWay;
      break;
    case platform::FileProblem::kNotAFolder:
      failure.Why = Reason::kNotAFolder;
      break;
  }
  return failure;
}

Failure NoUtf8ConverterFailure(std::string_view path, std::string system_text) {
  Failure failure;
  failure.What = Step::kConvertingLog;
  failure.Path = path;
  failure.Why = Reason::kNoUtf8Converter;
  failure.SystemText = std::move(system_text);
  return failure;
}

}  // namespace plimber
