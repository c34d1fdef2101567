// The one owner of the shared records. Every operation of the conversion and
// the settings works on a Program in place; nothing else carries state
// between them.
#ifndef PLIMBER_GLOBAL_PROGRAM_H_
#define PLIMBER_GLOBAL_PROGRAM_H_

#include <string>

#include "convert/code_page.h"
#include "convert/columns.h"
#include "global/records.h"
#include "plimber_config.h"

namespace plimber {

class HostWindow;

// Fixed choices of a conversion, with their defaults.
struct Options {
  // The code page of the logs.
  const CodePage* LogCodePage = &ShiftJis();
  // The online service's mail domain, written after "@" in every From field.
  std::string ServiceMailDomain = kDefaultMailDomain;
};

struct Program {
  explicit Program(HostWindow* host) : Host(host) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  LogBuffer Log;
  MessageFields Fields;
  RunState Run;
  struct Settings Settings;
  struct Options Options;
  HostWindow* Host;  // not owned; must outlive every run

  // Working storage reused from line to line, so that the hot loops do not
  // allocate: the columns of the line being parsed and the message being
  // composed.
  Columns LineColumns;
  std::string Composed;
};

}  // namespace plimber

#endif  // PLIMBER_GLOBAL_PROGRAM_H_
