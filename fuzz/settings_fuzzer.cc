// The settings file reader on any file contents, and the round trip of the
// record it gives: what WriteSettings stores, ReadSettings reads back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_host.h"
#include "global/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace plimber;
  namespace fs = std::filesystem;
  static const std::string path =
      (fs::temp_directory_path() /
       ("plimber-fuzz-settings-" + std::to_string(getpid()) + ".ini"))
          .string();
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data),
               static_cast<std::streamsize>(size));
  }

  Settings s;
  s.WindowsDir = "/home/user";
  s.SettingsPath = path;
  platform::FileError error;
  Check(ReadSettings(s, &error));
  const Settings read = s;

  Check(WriteSettings(s, &error));
  s.DefaultDir.clear();
  s.EditorCommand.clear();
  s.DirNameLength = -1;
  s.Encoding.clear();
  // Another value than the one read, so that reading must set it again.
  s.Mime = read.Mime == MimeMode::kUtf8 ? MimeMode::kOff : MimeMode::kUtf8;
  Check(ReadSettings(s, &error));
  Check(s.DefaultDir == read.DefaultDir);
  Check(s.DirNameLength == read.DirNameLength);
  Check(s.EditorCommand == read.EditorCommand);
  Check(s.Encoding == read.Encoding);
  Check(s.Mime == read.Mime);
  return 0;
}
