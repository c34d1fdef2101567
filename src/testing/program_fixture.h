// Building a Program around a ScriptedHost and an in-memory log.
#ifndef PLIMBER_TESTING_PROGRAM_FIXTURE_H_
#define PLIMBER_TESTING_PROGRAM_FIXTURE_H_

#include <string>
#include <string_view>

#include "convert/log_buffer.h"
#include "convert/program.h"
#include "convert/workspace.h"
#include "testing/scripted_host.h"

namespace plimber::testing {

struct ProgramFixture {
  ScriptedHost Host;
  Program P{&Host};
  // The report of the log in hand, and the run's message files.
  LogReport Report;
  WrittenFiles Written;
  LogContext Context{P.Options, Host, false,         P.Config.DirNameLength,
                     Written,   {},   P.Run.Failures};

  ProgramFixture() { P.Options.ServiceMailDomain = "forum.example"; }

  // Puts `bytes` into the log buffer as if read from a file in Shift_JIS,
  // lines split and header lines flagged. Returns the number of header
  // lines.
  size_t Load(std::string_view bytes) {
    LogBuffer& log = P.Work.Log;
    log.Text.assign(bytes);
    log.ClearLines();
    P.Work.LogCodePage = &ShiftJis();
    return SplitLines(ShiftJis(), &log, &P.Work.LineColumns);
  }
};

}  // namespace plimber::testing

#endif  // PLIMBER_TESTING_PROGRAM_FIXTURE_H_
