/*
 * Serves a log from a file on disk. The factories settle the folder and name, the source joins
 * them into one path when built, and each Read loads that path and turns a file error into the
 * run's Failure.
 */
#include "convert/file_log_source.h"

#include <utility>

#include "platform/file.h"
#include "platform/path.h"

namespace plimber {
namespace {

class FileLogSource : public LogSource {
 public:
  FileLogSource(std::string folder, std::string name)
      : folder_(std::move(folder)),
        name_(std::move(name)),
        path_(platform::JoinPath(folder_, name_)) {}

  const std::string& Name() const override { return name_; }
  const std::string& OutputParent() const override { return folder_; }
  const std::string& Identity() const override { return path_; }

  bool Read(std::string* bytes, bool* grew, Failure* failure) const override {
    platform::FileError error;
    if (platform::ReadWholeFile(path_, bytes, &error, grew)) return true;
    // Whatever part was read before the error is dropped, so a failed read hands back no bytes.
    bytes->clear();
    *failure = FileFailure(Step::kReadingLog, path_, error);
    // A folder in the list is no log at all.
    if (failure->Why == Reason::kIsFolder)
      failure->Why = Reason::kFolderIsNoLog;
    return false;
  }

 private:
  std::string folder_;
  std::string name_;
  // Must stay declared after folder_ and name_, which it is built from: members are initialised in
  // declaration order.
  std::string path_;
};

}  // namespace

std::shared_ptr<const LogSource> FileLog(std::string folder, std::string name) {
  return std::make_shared<FileLogSource>(std::move(folder), std::move(name));
}

std::shared_ptr<const LogSource> FileLogAt(const std::string& path) {
  const size_t cut = platform::LastSeparator(path);
  std::string name(platform::FileNameOf(path));
  if (cut == std::string::npos) return FileLog(".", std::move(name));
  // For "/a.log" the part before the separator is empty, so the separator itself is kept as the
  // folder.
  if (cut == 0) return FileLog(path.substr(0, 1), std::move(name));  // root
  return FileLog(path.substr(0, cut), std::move(name));
}

}  // namespace plimber
