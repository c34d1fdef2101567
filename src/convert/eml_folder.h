// The .eml folder of one log: each message in a file of its own, named
// after its number, in the log's output folder. It is the first output each
// message goes to, and the one that names it: a message never replaces one
// that the run wrote, so one that repeats a number gets a name of its own.
#ifndef PLIMBER_CONVERT_EML_FOLDER_H_
#define PLIMBER_CONVERT_EML_FOLDER_H_

#include <string>
#include <string_view>
#include <vector>

#include "convert/code_page.h"
#include "convert/failure.h"
#include "convert/message_sink.h"
#include "convert/written_files.h"
#include "platform/file.h"

namespace plimber {

class EmlFolder : public LogSink {
 public:
  // The messages of a log read in `code_page` go into the open `folder`,
  // whose names the run has written are `written`. Failures go to
  // *failures. Everything given must outlive this.
  EmlFolder(platform::OutputFolder& folder, const CodePage& code_page,
            WrittenFiles& written, std::vector<Failure>* failures);

  // Writes the message into the file of its number. When the name is taken
  // by the run and the file holds other bytes, the message goes to the next
  // name the run has not taken, NNNNN-2.eml, NNNNN-3.eml and so on (its
  // suffix set, which the MIME layout writes into the Message-Id); when the
  // file holds the very same bytes, nothing is written: kRepeat. After the
  // run has left a folder and come back to it, every file there is taken
  // for one of its own (WrittenFiles::Forgotten). A file of an earlier run
  // is compared first and replaced only whole (platform::OutputFolder). A
  // file that cannot be written is recorded: kFailed.
  Taken Add(OutgoingMessage& message) override;

 private:
  platform::OutputFolder& folder_;
  const CodePage& code_page_;
  WrittenFiles& written_;
  std::vector<Failure>* failures_;
};

// The file name for a message number: each character that a file name
// cannot hold, or that is not printable ASCII, becomes '_'; then `suffix`
// and ".eml".
std::string EmlFileName(const CodePage& code_page,
                        std::string_view message_number,
                        std::string_view suffix = "");

}  // namespace plimber

#endif  // PLIMBER_CONVERT_EML_FOLDER_H_
