// The one owner of the shared records. Every operation of the conversion and
// the settings works on a Program in place; nothing else carries state
// between them.
#ifndef PLIMBER_GLOBAL_PROGRAM_H_
#define PLIMBER_GLOBAL_PROGRAM_H_

#include <string>

#include "convert/code_page.h"
#include "convert/columns.h"
#include "convert/written_files.h"
#include "global/records.h"
#include "platform/file.h"
#include "plimber_config.h"

namespace plimber {

class HostWindow;

// Fixed choices of a conversion, with their defaults.
struct Options {
  // The code page of the logs; with DetectCodePage, LoadLog sets it anew for
  // each log from the log's bytes.
  const CodePage* LogCodePage = &ShiftJis();
  bool DetectCodePage = false;
  // Message files with MIME headers, encoded words and Message-Ids unique
  // across logs, instead of the plain layout.
  bool Mime = false;
  // When not empty, the run's messages also go into one mbox file at this
  // path (mbox.h).
  std::string MboxPath;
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
  // The message files of the run so far.
  WrittenFiles Written;
  // The partial mbox file of the run, while it is being written, and the
  // text on its way there.
  platform::OutputFile MboxFile;
  std::string Mbox;
};

}  // namespace plimber

#endif  // PLIMBER_GLOBAL_PROGRAM_H_
