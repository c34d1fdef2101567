#include "platform/folder_name.h"

namespace plimber::platform {

std::string_view WithoutTrailingDotsAndBlanks(std::string_view name) {
  // Both are single bytes that no multi-byte UTF-8 character contains.
  const size_t last = name.find_last_not_of(". ");
  return last == std::string_view::npos ? std::string_view()
                                        : name.substr(0, last + 1);
}

}  // namespace plimber::platform
