// The one owner of the shared records: the run's workspace with its log and
// message fields, the run's state, the settings, and the conversion's fixed
// choices. The window and the command-line tool each make one Program and
// hand it to the operations; nothing else carries state between them.
#ifndef PLIMBER_CONVERT_PROGRAM_H_
#define PLIMBER_CONVERT_PROGRAM_H_

#include "convert/host_window.h"
#include "convert/options.h"
#include "convert/workspace.h"
#include "global/records.h"

namespace plimber {

struct Program {
  explicit Program(HostWindow* host) : Host(host) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // LogBuffer and MessageFields, with the storage they are worked in.
  Workspace Work;
  RunState Run;
  Settings Config;
  ConversionOptions Options;
  HostWindow* Host;  // not owned; must outlive every run
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_PROGRAM_H_
