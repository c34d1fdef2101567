// Conversion runs from the window on a thread of their own, so that the
// window keeps drawing itself and handling events while a run goes.
#ifndef PLIMBER_FORMS_RUN_THREAD_H_
#define PLIMBER_FORMS_RUN_THREAD_H_

#include <string>
#include <string_view>
#include <vector>

#include "convert/host_window.h"
#include "convert/program.h"

class QObject;

namespace plimber {

// A host for a run on another thread: it hands every call to `host` on the
// thread of `context` (the window that is `host`), in the order the run
// makes them. Calls that answer something wait for the answer, and so do
// questions and the failures box; the others are sent on and the run goes
// on at once. Called on the context's own thread, each call is direct.
class QueuedHost : public HostWindow {
 public:
  QueuedHost(QObject& context, HostWindow& host)
      : context_(context), host_(host) {}

  int FileCount() override;
  bool IsFileSelected(int position) override;
  std::string FileNameAt(int position) override;
  std::string ShownFolder(int position) override;
  std::string FolderNameLengthText() override;
  Answer AskUser(const Question& question) override;
  bool AnswersWithoutAsking() override;
  void SetStatusText(int panel, std::string_view text) override;
  void SetStatusBold(bool bold) override;
  void Beep() override;
  void LogStarting(const LogReport& report) override;
  void LogFinished(const LogReport& report) override;
  void ReportFailures(const std::vector<Failure>& failures) override;

 private:
  // Runs `call` on the context's thread and returns its result.
  template <typename Call>
  auto Ask(Call call) -> decltype(call());
  // Sends `call` to the context's thread; it must own what it uses.
  template <typename Call>
  void Tell(Call call);

  QObject& context_;
  HostWindow& host_;
};

// RunConversion(p) on a thread of its own, with p.Host's calls handed to
// `window`'s thread, which keeps handling its events meanwhile. Returns
// when the run is over and every call it made has been served.
// REQUIRES: called on `window`'s thread; p.Host is `window`'s host and
// answers on that thread. Until it returns, nothing else on that thread
// touches `p` or changes what the host tells the run.
void RunConversionOnItsOwnThread(Program& p, QObject& window);

}  // namespace plimber

#endif  // PLIMBER_FORMS_RUN_THREAD_H_
