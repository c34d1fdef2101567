// Building a Program around a ScriptedHost and an in-memory log.
#ifndef PLIMBER_TESTING_PROGRAM_FIXTURE_H_
#define PLIMBER_TESTING_PROGRAM_FIXTURE_H_

#include <string>
#include <string_view>

#include "convert/log_buffer.h"
#include "global/program.h"
#include "testing/scripted_host.h"

namespace plimber::testing {

struct ProgramFixture {
  ScriptedHost Host;
  Program P{&Host};

  ProgramFixture() { P.Options.ServiceMailDomain = "forum.example"; }

  // Puts `bytes` into the log buffer as if read from a file, lines split and
  // header lines flagged, with a report opened for the log.
  void Load(std::string_view bytes) {
    P.Log.Text.assign(bytes);
    P.Log.Lines.clear();
    P.Log.HeaderFlags.clear();
    P.Run.ScanState = kScanNoHeader;
    P.Run.Reports.assign(1, LogReport{});
    SplitLines(P);
  }
};

}  // namespace plimber::testing

#endif  // PLIMBER_TESTING_PROGRAM_FIXTURE_H_
