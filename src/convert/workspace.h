// What the conversion of one log works with: the records and storage of its
// own (Workspace) and what the run lends it (LogContext). Program holds the
// run's one Workspace; a log can be converted in any other just as well.
#ifndef PLIMBER_CONVERT_WORKSPACE_H_
#define PLIMBER_CONVERT_WORKSPACE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "convert/code_page.h"
#include "convert/columns.h"
#include "convert/host_window.h"
#include "convert/message_dates.h"
#include "convert/message_sink.h"
#include "convert/options.h"
#include "convert/reply_chains.h"
#include "convert/utf8_texts.h"
#include "convert/written_files.h"
#include "global/records.h"

namespace plimber {

struct Workspace {
  LogBuffer Log;
  MessageFields Fields;
  // The code page the log in hand was read in: the run's, or the one
  // detected for it. Set by LoadLog.
  const CodePage* LogCodePage = &ShiftJis();

  // Storage reused from line to line, so that the hot loops do not
  // allocate: the columns of the line being parsed, the message being
  // composed and the path of its file.
  Columns LineColumns;
  std::string Composed;
  std::string EmlPath;

  // With MIME: which message of the log answers which, and the ancestors
  // of the message in hand; the dates messages without a real one borrow,
  // and the one the message in hand goes out with; with UTF-8 asked for,
  // its texts in UTF-8.
  ReplyChains Replies;
  std::vector<Ancestor> Ancestors;
  MessageDates Dates;
  BorrowedDate LentDate;
  Utf8Texts ToUtf8;
  // The suffix of the name the last message written got: "" or "-2", "-3".
  std::string EmlSuffix;

  // Gives back what a log too big for the memory left had taken, so that
  // the next logs have it.
  void Release();
};

// What the run lends the conversion of each of its logs. Everything it
// refers to must outlive the conversion.
struct LogContext {
  const ConversionOptions& Options;
  HostWindow& Host;  // asks the questions of the log
  bool FullAuto;     // no question about a folder that is there already
  int16_t DirNameLength;
  // The message files the run has written; a message never replaces one.
  WrittenFiles& Written;
  // Each takes every message written into a new message file.
  std::vector<MessageSink*> Copies;
  // Every failure of the run, in order.
  std::vector<Failure>& Failures;
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_WORKSPACE_H_
