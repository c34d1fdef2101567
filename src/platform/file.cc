// The parts of the file interface that need nothing of the system but the
// other parts.
#include "platform/file.h"

namespace plimber::platform {

std::string PartialPath(const std::string& path) {
  return path + ".plimber-partial";
}

bool ReplaceWholeFile(const std::string& path, std::string_view data,
                      std::string* error) {
  const std::string linked = LinkedPath(path);
  const std::string& target = linked.empty() ? path : linked;
  const std::string partial = PartialPath(target);
  return WriteWholeFile(partial, data, error) &&
         MoveFileOver(partial, target, error);
}

}  // namespace plimber::platform
