// The choices a run is made with, like leveldb::Options: every field has
// its default, and a run only reads them.
#ifndef PLIMBER_CONVERT_RUN_OPTIONS_H_
#define PLIMBER_CONVERT_RUN_OPTIONS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/code_page.h"
#include "convert/outputs.h"
#include "global/records.h"
#include "platform/file.h"
#include "plimber_config.h"

namespace plimber {

struct RunOptions {
  // How many leading characters of a log's name name its output folder,
  // from 0 to kMaxDirNameLength.
  // Default: kDefaultDirNameLength.
  int16_t DirNameLength = kDefaultDirNameLength;
  // Ask only before the first log; the answer that let it start stands for
  // the others, and no question is asked about a folder that is there.
  // Default: false.
  bool FullAuto = false;
  // The code page of the logs.
  // Default: Shift_JIS.
  const CodePage* LogCodePage = &ShiftJis();
  // Each log's code page is told from its bytes instead (LogCodePage is
  // then not used).
  // Default: false.
  bool DetectCodePage = false;
  // The layout of the message files: plain, MIME in the log's code page, or
  // MIME in UTF-8 (a message whose bytes do not all convert is written as
  // in the log's code page).
  // Default: the plain layout.
  MimeMode Mime = MimeMode::kOff;
  // How many logs are converted at once, each by a worker of its own, in
  // runs that ask nothing between logs (scheduler.h); 1 converts one after
  // another.
  // Default: 1.
  int Jobs = 1;
  // Where the run's messages also go, beside the .eml folders, in this
  // order.
  // Default: nowhere else.
  std::vector<OutputSpec> Outputs;
  // The line end of the mbox file and of the Maildir's messages; the
  // message files keep CR LF.
  // Default: the system's (platform::kMailboxLineEnd).
  std::string_view MailboxLineEnd = platform::kMailboxLineEnd;
  // The online service's mail domain, written after "@" in every From field.
  // Default: PLIMBER_MAIL_DOMAIN of the build.
  std::string ServiceMailDomain = kDefaultMailDomain;
};

// Sets the code page (or its detection), the layout and the HTML archive of
// *options from settings.Encoding, settings.Mime and settings.HtmlFolder,
// for a run started in the window.
void TakeConversionSettings(const Settings& settings, RunOptions* options);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_RUN_OPTIONS_H_
