#include "cli/arguments.h"

#include <cstdint>
#include <string_view>

#include "global/settings.h"

namespace plimber {
namespace {

// How an option takes its value.
enum class Takes {
  kNothing,
  kValue,  // always: the next argument when none is attached
  kFile,   // when one is attached, or the next argument is not "--"
};

struct Option {
  std::string_view Long;  // "--dir-name-length"
  char Short;             // 'n', or 0 for none
  Takes Value;
  // What the option, as written, needs when its value is missing.
  std::string_view Needs;
  // A flag the option sets, or how it takes its value into *a (returning a
  // usage error, or empty).
  bool Arguments::*Flag;
  std::string (*Take)(std::string_view value, Arguments* a);
};

std::string Stop(Arguments::Stop stop, Arguments* a) {
  if (a->StopsAt == Arguments::Stop::kNone) a->StopsAt = stop;
  return {};
}

std::string TakeDirNameLength(std::string_view value, Arguments* a) {
  int16_t length = 0;
  if (!ReadDirNameLength(value, &length))
    return "the folder-name length '" + std::string(value) +
           "' is not a number from 0 to " + std::to_string(kMaxDirNameLength);
  a->DirNameLength = length;
  return {};
}

std::string TakeEncoding(std::string_view value, Arguments* a) {
  if (!IsEncodingName(value))
    return "unknown encoding '" + std::string(value) +
           "' (use shift_jis, euc-jp, utf-8 or auto)";
  a->Encoding = value;
  return {};
}

// Asks for the output of `kind` at `value`, in place of any given before.
void TakeOutput(OutputKind kind, std::string_view value, Arguments* a) {
  for (OutputSpec& spec : a->Outputs) {
    if (spec.Kind == kind) {
      spec.Path = value;
      return;
    }
  }
  a->Outputs.push_back({kind, std::string(value)});
}

std::string TakeMbox(std::string_view value, Arguments* a) {
  if (value.empty()) return "--mbox needs a file name";
  TakeOutput(OutputKind::kMbox, value, a);
  return {};
}

// Workers beyond this many only wait on the disk.
constexpr int kMostJobs = 256;

std::string TakeJobs(std::string_view value, Arguments* a) {
  int jobs = 0;
  for (const char c : value) {
    if (c < '0' || c > '9' || jobs > kMostJobs) {
      jobs = 0;
      break;
    }
    jobs = jobs * 10 + (c - '0');
  }
  if (jobs < 1 || jobs > kMostJobs)
    return "the number of jobs '" + std::string(value) +
           "' is not a number from 1 to " + std::to_string(kMostJobs);
  a->Jobs = jobs;
  return {};
}

std::string TakeMaildir(std::string_view value, Arguments* a) {
  if (value.empty()) return "--maildir needs a folder name";
  TakeOutput(OutputKind::kMaildir, value, a);
  return {};
}

std::string TakeHtml(std::string_view value, Arguments* a) {
  if (value.empty()) return "--html needs a folder name";
  TakeOutput(OutputKind::kHtml, value, a);
  return {};
}

std::string TakeSettings(std::string_view value, Arguments* a) {
  a->SettingsPath = value;
  return {};
}

std::string StopForHelp(std::string_view, Arguments* a) {
  return Stop(Arguments::Stop::kHelp, a);
}

std::string StopForVersion(std::string_view, Arguments* a) {
  return Stop(Arguments::Stop::kVersion, a);
}

constexpr Option kOptions[] = {
    {"--dir-name-length", 'n', Takes::kValue, "a number", nullptr,
     TakeDirNameLength},
    {"--full-auto", 0, Takes::kNothing, {}, &Arguments::FullAuto, nullptr},
    {"--yes", 'y', Takes::kNothing, {}, &Arguments::AnswerYes, nullptr},
    {"--quiet", 'q', Takes::kNothing, {}, &Arguments::Quiet, nullptr},
    {"--settings", 0, Takes::kFile, {}, nullptr, TakeSettings},
    {"--show-settings",
     0,
     Takes::kNothing,
     {},
     &Arguments::ShowSettings,
     nullptr},
    {"--bell", 0, Takes::kNothing, {}, &Arguments::Bell, nullptr},
    {"--encoding", 0, Takes::kValue, "a code page name", nullptr, TakeEncoding},
    {"--mime", 0, Takes::kNothing, {}, &Arguments::Mime, nullptr},
    {"--utf-8", 0, Takes::kNothing, {}, &Arguments::Utf8, nullptr},
    {"--mbox", 0, Takes::kValue, "a file name", nullptr, TakeMbox},
    {"--maildir", 0, Takes::kValue, "a folder name", nullptr, TakeMaildir},
    {"--html", 0, Takes::kValue, "a folder name", nullptr, TakeHtml},
    {"--jobs", 'j', Takes::kValue, "a number", nullptr, TakeJobs},
    {"--help", 0, Takes::kNothing, {}, nullptr, StopForHelp},
    {"--version", 0, Takes::kNothing, {}, nullptr, StopForVersion},
};

// The option `arg` names: *name is the option as written, *attached its
// value when the argument holds one ("--mbox=FILE", "-n5"). Null for an
// unknown option, and for a value attached to an option that takes none.
const Option* FindOption(std::string_view arg, std::string_view* name,
                         std::optional<std::string_view>* attached) {
  const bool long_form = arg.starts_with("--");
  const size_t cut = long_form ? arg.find('=') : 2;
  *name = arg.substr(0, cut);
  if (cut < arg.size()) *attached = arg.substr(long_form ? cut + 1 : cut);
  for (const Option& option : kOptions) {
    const bool named = long_form ? option.Long == *name
                                 : option.Short != 0 && arg[1] == option.Short;
    if (named) {
      return attached->has_value() && option.Value == Takes::kNothing ? nullptr
                                                                      : &option;
    }
  }
  return nullptr;
}

void Fail(std::string error, Arguments* a) {
  if (a->StopsAt != Arguments::Stop::kNone) return;
  a->StopsAt = Arguments::Stop::kUsageError;
  a->UsageError = std::move(error);
}

// Reads the option at args[*i], and its value when that is the next
// argument.
void TakeOption(const std::vector<std::string>& args, size_t* i, Arguments* a) {
  const std::string& arg = args[*i];
  std::string_view name;
  std::optional<std::string_view> value;
  const Option* option = FindOption(arg, &name, &value);
  if (option == nullptr) {
    Fail("unknown option '" + arg + "'", a);
    return;
  }
  const bool next = *i + 1 < args.size();
  if (!value && option->Value == Takes::kValue) {
    if (!next) {
      Fail(std::string(name) + " needs " + std::string(option->Needs), a);
      return;
    }
    value = args[++*i];
  } else if (!value && option->Value == Takes::kFile) {
    if (!next || args[*i + 1] == "--") {
      a->ShowSettings = a->SettingsWithoutFile = true;
      return;
    }
    value = args[++*i];
  }
  if (option->Flag != nullptr) {
    a->*option->Flag = true;
    return;
  }
  std::string error = option->Take(value.value_or(""), a);
  if (!error.empty()) Fail(std::move(error), a);
}

}  // namespace

Arguments ParseArguments(const std::vector<std::string>& args) {
  Arguments a;
  bool only_logs = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (only_logs || arg.empty() || arg[0] != '-' || arg == "-") {
      a.Logs.push_back(arg);
    } else if (arg == "--") {
      only_logs = true;
    } else {
      TakeOption(args, &i, &a);
    }
  }
  return a;
}

std::string OutputPath(const Arguments& args, OutputKind kind) {
  for (const OutputSpec& spec : args.Outputs)
    if (spec.Kind == kind) return spec.Path;
  return {};
}

}  // namespace plimber
