// A whole log through a conversion run, as plimber-cli --yes would convert
// it: loading, the header test, confirmation and the message files, written
// into a temporary folder. Checks that every message file written is whole
// and that the run reports what it did. The first byte chooses code-page
// detection and the MIME layout.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "convert/conversion_run.h"
#include "convert/file_log_source.h"
#include "fuzz/fuzz_host.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace plimber;
  namespace fs = std::filesystem;
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() /
                 ("plimber-fuzz-" + std::to_string(getpid()));
    fs::create_directories(f);
    return f;
  }();
  if (size == 0) return 0;
  const bool detect = (data[0] & 1) != 0, mime = (data[0] & 2) != 0;
  ++data;
  --size;
  const fs::path log = folder / "forum.log";
  const fs::path out = folder / "for";
  fs::remove_all(out);
  {
    std::ofstream file(log, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data),
               static_cast<std::streamsize>(size));
  }

  fuzz::YesUser user;
  RunOptions options;
  options.FullAuto = true;
  options.DetectCodePage = detect;
  options.Mime = mime ? MimeMode::kLogCodePage : MimeMode::kOff;
  const RunResult result = RunConversion(
      {FileLog(folder.string(), "forum.log")}, options, user, user);

  Check(result.Failures.empty());
  Check(result.Reports.size() == 1);
  const LogReport& report = result.Reports[0];
  size_t files = 0;
  if (fs::exists(out)) {
    for (const auto& entry : fs::directory_iterator(out)) {
      ++files;
      const std::string message = ReadAll(entry.path());
      // Five header fields, the empty line, the body, two empty lines.
      Check(message.rfind("From: ", 0) == 0);
      Check(message.size() >= 4 &&
            message.compare(message.size() - 4, 4, "\r\n\r\n") == 0);
      const size_t head_end = message.find("\r\n\r\n");
      Check(head_end != std::string::npos);
      if (mime) {
        // MIME header fields are ASCII in lines a mail reader takes whole.
        size_t line_start = 0;
        for (size_t i = 0; i < head_end; ++i) {
          const unsigned char c = static_cast<unsigned char>(message[i]);
          if (c == '\r') {
            Check(message[i + 1] == '\n');
            Check(i - line_start <= 998);
            line_start = i + 2;
            ++i;
            continue;
          }
          Check(c >= 0x20 && c < 0x7F);
        }
      }
    }
  }
  // Every message file written is there: none replaced another.
  Check(files == report.MessagesWritten);
  return 0;
}
