// The name a new folder really gets. Windows drops the dots and blanks a
// folder's name ends with ("abc." and "abc " both make "abc"), so the name
// shown to the user and used for the message files must be the trimmed one.
#ifndef PLIMBER_PLATFORM_FOLDER_NAME_H_
#define PLIMBER_PLATFORM_FOLDER_NAME_H_

#include <string_view>

namespace plimber::platform {

// `name` without the ASCII dots and blanks at its end.
std::string_view WithoutTrailingDotsAndBlanks(std::string_view name);

// The name a folder made as `name` has on this system: trimmed as above on
// Windows, as given elsewhere.
inline std::string_view FolderNameAsMade(std::string_view name) {
#ifdef _WIN32
  return WithoutTrailingDotsAndBlanks(name);
#else
  return name;
#endif
}

}  // namespace plimber::platform

#endif  // PLIMBER_PLATFORM_FOLDER_NAME_H_
