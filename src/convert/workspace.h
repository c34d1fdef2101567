// What the conversion of one log works with: the records and storage of its
// own (Workspace), and what the run gives it to read (LogJob). Each worker
// of a run has a Workspace of its own, and converts one log after another
// in it.
#ifndef PLIMBER_CONVERT_WORKSPACE_H_
#define PLIMBER_CONVERT_WORKSPACE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "convert/code_page.h"
#include "convert/columns.h"
#include "convert/log_buffer.h"
#include "convert/log_source.h"
#include "convert/message_dates.h"
#include "convert/message_fields.h"
#include "convert/message_sink.h"
#include "convert/reply_chains.h"
#include "convert/run_options.h"
#include "convert/utf8_texts.h"

namespace plimber {

struct Workspace {
  LogBuffer Log;
  MessageFields Fields;
  // The code page the log in hand was read in: the run's, or the one
  // detected for it. Set by LoadLog.
  const CodePage* LogCodePage = &ShiftJis();

  // Storage reused from line to line, so that the hot loops do not
  // allocate: the columns of the line being parsed, the body of the message
  // in hand when the log's bytes are not just it, and the part of the
  // message being composed that is made for it.
  Columns LineColumns;
  std::string BodyCopy;
  std::string Composed;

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

// One log of a run, and what of the run its conversion reads. Everything
// it refers to outlives the conversion.
struct LogJob {
  const LogSource& Source;
  size_t Index = 0;  // its place in the run's list
  const RunOptions& Options;
  // The run's outputs beside the .eml folders, started; each log takes a
  // part of each (MessageSink::StartLog).
  const std::vector<MessageSink*>& Outputs;
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_WORKSPACE_H_
