// What plimber-cli's command line asks for, read in one pass by one option
// table: "--name VALUE" and "--name=VALUE" for every option with a value,
// "-n VALUE" and "-nVALUE" for its short form.
#ifndef PLIMBER_CLI_ARGUMENTS_H_
#define PLIMBER_CLI_ARGUMENTS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "convert/outputs.h"
#include "global/encodings.h"

namespace plimber {

struct Arguments {
  // What ends the command before any log is read: the first --help,
  // --version or usage error, in the order given. The arguments after it
  // are still read, for the settings file.
  enum class Stop { kNone, kHelp, kVersion, kUsageError };
  Stop StopsAt = Stop::kNone;
  std::string UsageError;

  // The last --settings FILE; empty for the usual place.
  std::string SettingsPath;
  // --show-settings, or --settings without a file (its meaning before it
  // took a file, which SettingsWithoutFile asks to note).
  bool ShowSettings = false;
  bool SettingsWithoutFile = false;

  // -n N, when given.
  std::optional<int16_t> DirNameLength;
  bool FullAuto = false;
  bool AnswerYes = false;
  bool Quiet = false;
  bool Bell = false;
  std::string Encoding{kShiftJisEncoding};
  bool Mime = false;
  bool Utf8 = false;  // implies Mime
  // The outputs beside the .eml folders, the last one given of each kind.
  std::vector<OutputSpec> Outputs;
  // -j N, when given: logs converted at once.
  std::optional<int> Jobs;
  std::vector<std::string> Logs;
};

// Reads `args`, the program name first. Everything after "--", and every
// argument that does not begin with '-' (or is "-" alone), is a log.
Arguments ParseArguments(const std::vector<std::string>& args);

// The path of the output of `kind` the arguments ask for; empty for none.
std::string OutputPath(const Arguments& args, OutputKind kind);

}  // namespace plimber

#endif  // PLIMBER_CLI_ARGUMENTS_H_
