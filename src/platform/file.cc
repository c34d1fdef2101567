// The parts of the file interface that need nothing of the system but the
// other parts.
#include "platform/file.h"

#include <algorithm>

#include "platform/path.h"

namespace plimber::platform {

std::string PartialPath(const std::string& path) {
  return path + ".plimber-partial";
}

bool ReplaceWholeFile(const std::string& path, std::string_view data,
                      FileError* error) {
  const std::string linked = LinkedPath(path);
  const std::string& target = linked.empty() ? path : linked;
  const std::string partial = PartialPath(target);
  return WriteWholeFile(partial, data, error) &&
         MoveFileOver(partial, target, error);
}

bool MakeFolders(const std::string& folder, FileError* error,
                 std::string* failed) {
  // Each folder from the first below the root down to `folder` itself;
  // doubled separators make no folder of their own.
  for (size_t start = RootLength(folder); start < folder.size();) {
    const size_t end =
        std::min(folder.find_first_of(kPathSeparators, start), folder.size());
    const std::string part = folder.substr(0, end);
    if (end > start &&
        MakeFolder(part, error) == MakeFolderResult::kOtherError) {
      *failed = part;
      return false;
    }
    start = end + 1;
  }
  if (!IsFolder(folder)) {
    *error = {FileProblem::kNotAFolder, {}};
    *failed = folder;
    return false;
  }
  return true;
}

}  // namespace plimber::platform
