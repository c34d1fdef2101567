// The fixed choices of a conversion run, like leveldb::Options: every field
// has its default, and a run only reads them.
#ifndef PLIMBER_CONVERT_OPTIONS_H_
#define PLIMBER_CONVERT_OPTIONS_H_

#include <string>
#include <string_view>

#include "convert/code_page.h"
#include "global/records.h"
#include "platform/file.h"
#include "plimber_config.h"

namespace plimber {

struct ConversionOptions {
  // The code page of the logs.
  // Default: Shift_JIS.
  const CodePage* LogCodePage = &ShiftJis();
  // Each log's code page is told from its bytes instead (LogCodePage is
  // then not used).
  // Default: false.
  bool DetectCodePage = false;
  // Message files with MIME headers, encoded words and Message-Ids unique
  // across logs, instead of the plain layout.
  // Default: false.
  bool Mime = false;
  // With Mime: every message in UTF-8 (headers, encoded words and body),
  // except one whose bytes do not all convert, which is written in its own
  // code page as without this option.
  // Default: false.
  bool Utf8 = false;
  // When not empty, the run's messages also go into one mbox file at this
  // path (mbox.h).
  // Default: empty.
  std::string MboxPath;
  // When not empty, the run's messages are also delivered into the Maildir
  // at this path (maildir.h).
  // Default: empty.
  std::string MaildirPath;
  // The line end of the mbox file and of the Maildir's messages; the
  // message files keep CR LF.
  // Default: the system's (platform::kMailboxLineEnd).
  std::string_view MailboxLineEnd = platform::kMailboxLineEnd;
  // The online service's mail domain, written after "@" in every From field.
  // Default: PLIMBER_MAIL_DOMAIN of the build.
  std::string ServiceMailDomain = kDefaultMailDomain;
  // How many logs are converted at once, each by a worker of its own, in
  // runs that ask nothing between logs (parallel_run.h); 1 converts one
  // after another.
  // Default: 1.
  int Jobs = 1;
};

// Sets the code page (or its detection) and the layout of *options from
// settings.Encoding and settings.Mime, for a run started in the window.
void TakeConversionSettings(const Settings& settings,
                            ConversionOptions* options);

}  // namespace plimber

#endif  // PLIMBER_CONVERT_OPTIONS_H_
