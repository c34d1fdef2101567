#include "forms/run_thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <thread>

#include "convert/conversion_run.h"

namespace plimber {
namespace {

// Runs `call` on the thread of `context` and returns its result, waiting
// for it; direct when called on that thread, which would otherwise wait for
// itself.
template <typename Call>
auto Served(QObject& context, Call call) -> decltype(call()) {
  const Qt::ConnectionType type = QThread::currentThread() == context.thread()
                                      ? Qt::DirectConnection
                                      : Qt::BlockingQueuedConnection;
  decltype(call()) result{};
  QMetaObject::invokeMethod(&context, std::move(call), type, &result);
  return result;
}

// Sends `call` to the thread of `context`, queued there too, so that every
// call is served in the order it was made; it must own what it uses.
template <typename Call>
void Sent(QObject& context, Call call) {
  QMetaObject::invokeMethod(&context, std::move(call), Qt::QueuedConnection);
}

class QueuedAsker : public Asker {
 public:
  QueuedAsker(QObject& context, Asker& asker)
      : context_(context),
        asker_(asker),
        unasked_(asker.AnswersWithoutAsking()) {}

  Answer Ask(const RunQuestion& question) override {
    return Served(context_, [this, &question] { return asker_.Ask(question); });
  }
  bool AnswersWithoutAsking() const override { return unasked_; }

 private:
  QObject& context_;
  Asker& asker_;
  const bool unasked_;
};

class QueuedObserver : public RunObserver {
 public:
  QueuedObserver(QObject& context, RunObserver& observer)
      : context_(context), observer_(observer) {}

  // The run's logs outlive the run, and so every call it sends.
  void LogStarted(size_t index, const LogSource& log) override {
    Sent(context_, [this, index, &log] { observer_.LogStarted(index, log); });
  }
  void LogFinished(size_t index, const LogReport& report) override {
    Sent(context_,
         [this, index, report] { observer_.LogFinished(index, report); });
  }

 private:
  QObject& context_;
  RunObserver& observer_;
};

}  // namespace

RunResult RunConversionOnItsOwnThread(const LogList& logs,
                                      const RunOptions& options, Asker& asker,
                                      RunObserver& observer, QObject& window) {
  QueuedAsker queued_asker(window, asker);
  QueuedObserver queued_observer(window, observer);
  RunResult result;
  // Set on the window's thread by the last call the run sends, so that
  // every call sent before it has been served.
  bool over = false;
  std::thread run([&] {
    result = RunConversion(logs, options, queued_asker, queued_observer);
    QMetaObject::invokeMethod(
        &window, [&over] { over = true; }, Qt::QueuedConnection);
  });
  while (!over) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  run.join();
  return result;
}

}  // namespace plimber
