#include "forms/run_thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <thread>

#include "convert/conversion_run.h"

namespace plimber {

template <typename Call>
auto QueuedHost::Ask(Call call) -> decltype(call()) {
  // Waiting for one's own thread would never end.
  const Qt::ConnectionType type = QThread::currentThread() == context_.thread()
                                      ? Qt::DirectConnection
                                      : Qt::BlockingQueuedConnection;
  if constexpr (std::is_void_v<decltype(call())>) {
    QMetaObject::invokeMethod(&context_, std::move(call), type);
  } else {
    decltype(call()) result{};
    QMetaObject::invokeMethod(&context_, std::move(call), type, &result);
    return result;
  }
}

template <typename Call>
void QueuedHost::Tell(Call call) {
  // Queued on the context's own thread too, so that every call is served
  // in the order it was made.
  QMetaObject::invokeMethod(&context_, std::move(call), Qt::QueuedConnection);
}

int QueuedHost::FileCount() {
  return Ask([this] { return host_.FileCount(); });
}

bool QueuedHost::IsFileSelected(int position) {
  return Ask([this, position] { return host_.IsFileSelected(position); });
}

std::string QueuedHost::FileNameAt(int position) {
  return Ask([this, position] { return host_.FileNameAt(position); });
}

std::string QueuedHost::ShownFolder(int position) {
  return Ask([this, position] { return host_.ShownFolder(position); });
}

std::string QueuedHost::FolderNameLengthText() {
  return Ask([this] { return host_.FolderNameLengthText(); });
}

Answer QueuedHost::AskUser(const Question& question) {
  return Ask([this, &question] { return host_.AskUser(question); });
}

bool QueuedHost::AnswersWithoutAsking() {
  return Ask([this] { return host_.AnswersWithoutAsking(); });
}

void QueuedHost::SetStatusText(int panel, std::string_view text) {
  Tell([this, panel, text = std::string(text)] {
    host_.SetStatusText(panel, text);
  });
}

void QueuedHost::SetStatusBold(bool bold) {
  Tell([this, bold] { host_.SetStatusBold(bold); });
}

void QueuedHost::Beep() {
  Tell([this] { host_.Beep(); });
}

void QueuedHost::LogStarting(const LogReport& report) {
  Tell([this, report] { host_.LogStarting(report); });
}

void QueuedHost::LogFinished(const LogReport& report) {
  Tell([this, report] { host_.LogFinished(report); });
}

void QueuedHost::ReportFailures(const std::vector<Failure>& failures) {
  // The run ends once the user has seen them.
  Ask([this, &failures] { host_.ReportFailures(failures); });
}

void RunConversionOnItsOwnThread(Program& p, QObject& window) {
  HostWindow& window_host = *p.Host;
  QueuedHost queued(window, window_host);
  p.Host = &queued;
  // Set on the window's thread by the last call the run sends, so that
  // every status text and beep sent before it has been served.
  bool over = false;
  std::thread run([&p, &window, &over] {
    RunConversion(p);
    QMetaObject::invokeMethod(
        &window, [&over] { over = true; }, Qt::QueuedConnection);
  });
  while (!over) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  run.join();
  p.Host = &window_host;
}

}  // namespace plimber
