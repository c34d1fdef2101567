/*
 * Gives a test its own directory under the system's temporary one, and helpers to fill it and read
 * it back. Paths are kept as UTF-8 in plain strings and go through FsPath whenever std::filesystem
 * or a stream needs them.
 */
#include "testing/temp_folder.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/path.h"

namespace plimber::testing {

TempFolder::TempFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto candidate = std::filesystem::temp_directory_path() /
                           ("plimber-test-" + std::to_string(random()));
    // False means the name already exists, so another number is tried; true means this object made
    // the folder and may delete it later.
    if (std::filesystem::create_directory(candidate)) {
      const std::u8string utf8 = candidate.u8string();
      path_.assign(utf8.begin(), utf8.end());
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
  // The error_code overloads report failures here instead of throwing out of the destructor.
  std::error_code ignored;
  // A test may have taken away the folder's own permissions, which would block the removal.
  std::filesystem::permissions(FsPath(path_), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(FsPath(path_), ignored);
}

std::string TempFolder::operator/(std::string_view name) const {
  return path_ + platform::kPathSeparator + std::string(name);
}

void TempFolder::Write(std::string_view name, std::string_view bytes) const {
  // Binary mode keeps Windows from turning "\n" into "\r\n".
  std::ofstream out(FsPath(*this / name), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + (*this / name));
}

std::filesystem::path FsPath(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::map<std::string, std::string> FilesUnder(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(FsPath(folder))) {
    // Folders are skipped, so an empty one leaves no entry.
    if (!entry.is_regular_file()) continue;
    const std::u8string name =
        std::filesystem::relative(entry.path(), FsPath(folder))
            .generic_u8string();
    files[std::string(name.begin(), name.end())] = ReadFileBytes(entry.path());
  }
  return files;
}

}  // namespace plimber::testing
