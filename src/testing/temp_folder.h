// A fresh folder for one test, removed with everything in it afterwards.
#ifndef PLIMBER_TESTING_TEMP_FOLDER_H_
#define PLIMBER_TESTING_TEMP_FOLDER_H_

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace plimber::platform {

// How a test's message shows a file error.
inline std::ostream& operator<<(std::ostream& out, const FileError& error) {
  return out << "problem " << static_cast<int>(error.Problem) << ": "
             << error.Text;
}

}  // namespace plimber::platform

namespace plimber::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  // Path() + the platform's separator + name.
  std::string operator/(std::string_view name) const;
  void Write(std::string_view name, std::string_view bytes) const;

 private:
  std::string path_;
};

// A UTF-8 path for std::filesystem, which would read a plain string in the
// system's ANSI code page on Windows.
std::filesystem::path FsPath(std::string_view utf8);

std::string ReadFileBytes(const std::filesystem::path& path);
// Every regular file under `folder`, by UTF-8 path relative to it with "/"
// between folders, with its bytes.
std::map<std::string, std::string> FilesUnder(const std::string& folder);

}  // namespace plimber::testing

#endif  // PLIMBER_TESTING_TEMP_FOLDER_H_
