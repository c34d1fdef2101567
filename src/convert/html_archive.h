// The run's messages as a static web site, readable offline in any browser:
// DIR/index.html lists the logs; each log has a folder with its thread,
// date and author indexes, one page per message and its search data, which
// the search script of every index page loads when the user searches.
// Every text is UTF-8, converted from the log's code page by the system's
// converter (html_text.h), and escaped: nothing of a log becomes markup.
//
// The archive is written into a folder of its own beside DIR, and replaces
// DIR as a whole only once it is complete; on failure DIR stays as it was.
// A DIR that holds anything but an earlier archive is never replaced.
//
// Threads. Start, LogDone and Finish run on the run's thread. StartLog and
// each log's part run on whichever thread converts that log, one thread at a
// time per part; parts of different logs run at once and share nothing but
// the archive's summary table, under a mutex held only to copy a summary
// in or out, and the flag that the archive failed.
#ifndef PLIMBER_CONVERT_HTML_ARCHIVE_H_
#define PLIMBER_CONVERT_HTML_ARCHIVE_H_

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "convert/code_page.h"
#include "convert/failure.h"
#include "convert/message_sink.h"

namespace plimber::html {

// What the archive made of one log.
struct LogSummary {
  std::string Name;  // the log's file name, as UTF-8
  size_t Messages = 0;
  // Bytes of its messages shown as U+FFFD, as they do not convert.
  size_t Replacements = 0;
  std::string FirstDate, LastDate;  // as the pages show them; empty for none
  bool Finished = false;
};

class HtmlArchive : public MessageSink {
 public:
  // The archive of the run goes to the folder `folder`.
  explicit HtmlArchive(std::string folder);
  ~HtmlArchive() override;
  HtmlArchive(const HtmlArchive&) = delete;
  HtmlArchive& operator=(const HtmlArchive&) = delete;

  // Makes the archive's own folder beside `folder`, under a name no other
  // run has. Fails, with the failure added, when `folder` is something
  // other than a folder, or a folder that holds anything but an earlier
  // archive; the run then goes on without an archive.
  void Start(std::vector<Failure>* failures) override;

  // The part of log `log`; null when the archive takes nothing more (it
  // did not start, or failed). Any thread. The part writes the log's pages
  // when the log is done (LogSink::Finish), on the log's thread, and puts
  // the count of bytes it showed as U+FFFD into the log's report.
  std::unique_ptr<LogSink> StartLog(const SinkLog& log,
                                    std::vector<Failure>* failures) override;

  // Log `index` is done, with its part finished. In list order.
  void LogDone(size_t index, std::vector<Failure>* failures) override;

  // What the archive made of log `index`, once LogDone; empty before, and
  // for a log it did not take.
  LogSummary Summary(size_t index) const;

  // With `commit`, writes the list of logs and what the pages share, then
  // puts the archive in the place of `folder`. Otherwise, or when anything
  // of the archive failed, removes it and leaves `folder` as it was.
  void Finish(bool commit, std::vector<Failure>* failures) override;

  // Whether the archive is in place: Finish committed it whole.
  bool Written() const { return written_; }

 private:
  class Part;
  friend class Part;

  // Records the archive's first failure, as a failure of the archive at
  // its folder; later ones are its consequences.
  void Fail(Failure failure, std::vector<Failure>& failures);
  void Fail(std::string_view path, const platform::FileError& error,
            std::vector<Failure>& failures);
  void Fail(std::string_view path, Reason why, std::vector<Failure>& failures);
  bool Failed() const { return failed_.load(std::memory_order_acquire); }
  void PartFinished(size_t index, LogSummary summary);
  bool WriteSite(std::vector<Failure>& failures);
  bool PutInPlace(std::vector<Failure>& failures);
  void RemoveOwnFolder();

  const std::string folder_;
  std::string
      target_;  // the folder replaced: `folder`, or where its link leads
  std::string building_;  // the archive's own folder while it is written
  bool started_ = false;
  bool written_ = false;
  std::atomic<bool> failed_{false};

  mutable std::mutex mu_;
  std::vector<LogSummary> summaries_;  // by list index; guarded by mu_
  std::vector<size_t> done_;           // the logs of LogDone that it took
};

// The file that marks a folder as an archive this program wrote.
inline constexpr char kArchiveMarker[] = "plimber-archive.txt";

}  // namespace plimber::html

#endif  // PLIMBER_CONVERT_HTML_ARCHIVE_H_
