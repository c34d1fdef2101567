// How plimber-cli words what went wrong, in English.
#ifndef PLIMBER_CLI_FAILURE_WORDS_H_
#define PLIMBER_CLI_FAILURE_WORDS_H_

#include <string>

#include "convert/failure.h"
#include "platform/file.h"

namespace plimber {

// "<file>: <what went wrong>", as the tool prints it after "error: ".
std::string FailureText(const Failure& failure);

// Why a file operation failed, in a few words.
std::string FileErrorText(const platform::FileError& error);

}  // namespace plimber

#endif  // PLIMBER_CLI_FAILURE_WORDS_H_
