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
#include "global/program.h"
#include "global/settings.h"

namespace {

}  // namespace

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

  fuzz::FuzzHost host;
  Program p(&host);
  p.Settings.WindowsDir = "/home/user";
  p.Settings.SettingsPath = path;
  std::string error;
  Check(ReadSettings(p, &error));
  const Settings read = p.Settings;

  Check(WriteSettings(p, &error));
  p.Settings.DefaultDir.clear();
  p.Settings.EditorCommand.clear();
  p.Settings.DirNameLength = -1;
  Check(ReadSettings(p, &error));
  Check(p.Settings.DefaultDir == read.DefaultDir);
  Check(p.Settings.DirNameLength == read.DirNameLength);
  Check(p.Settings.EditorCommand == read.EditorCommand);
  return 0;
}
