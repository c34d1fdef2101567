#include "convert/parallel_run.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "convert/conversion_run.h"
#include "convert/failures.h"
#include "convert/log_conversion.h"
#include "convert/message_writer.h"
#include "convert/questions.h"
#include "global/utf8.h"
#include "platform/file.h"
#include "platform/folder_name.h"
#include "platform/path.h"

namespace plimber {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// The messages of one log on their way to the run's sinks, in the order
// written, each with the number of the log's failures that came before it.
// Kept for reuse, so a worker's later logs take no new storage for them.
struct LogMessages {
  std::vector<MessageFields> Fields;  // without their bodies
  std::string Texts;
  std::vector<size_t> Ends;  // where each message of Texts ends
  std::vector<size_t> FailuresBefore;
  size_t Count = 0;

  void Clear() {
    Texts.clear();
    Ends.clear();
    FailuresBefore.clear();
    Count = 0;
  }
};

// A worker's sink: keeps the messages of the log in hand.
class KeptMessages : public MessageSink {
 public:
  void Take(LogMessages* messages, const std::vector<Failure>* failures) {
    messages_ = messages;
    failures_ = failures;
  }

  void Add(const MessageFields& fields, std::string_view message) override {
    LogMessages& m = *messages_;
    if (m.Count == m.Fields.size()) m.Fields.emplace_back();
    MessageFields& kept = m.Fields[m.Count++];
    // Field by field, so each keeps its storage; the sinks read the body
    // from the message text.
    kept.MessageNumber = fields.MessageNumber;
    kept.SenderId = fields.SenderId;
    kept.HandleName = fields.HandleName;
    kept.Subject = fields.Subject;
    kept.MessageDate = fields.MessageDate;
    kept.MessageTime = fields.MessageTime;
    kept.ReplyNumber = fields.ReplyNumber;
    m.Texts.append(message);
    m.Ends.push_back(m.Texts.size());
    m.FailuresBefore.push_back(failures_->size());
  }

 private:
  LogMessages* messages_ = nullptr;
  const std::vector<Failure>* failures_ = nullptr;
};

// A worker's host: it asks nobody. The questions a log asks are kept for
// the run's thread to put to the real host in their turn; each gets the
// answer the run goes on with (Yes, or OK), which is the real host's
// answer whenever a question can be asked in a parallel run at all.
class KeptQuestions : public HostWindow {
 public:
  void Take(std::vector<Question>* questions) { questions_ = questions; }

  int FileCount() override { return 0; }
  bool IsFileSelected(int) override { return false; }
  std::string FileNameAt(int) override { return {}; }
  std::string ShownFolder(int) override { return {}; }
  std::string FolderNameLengthText() override { return {}; }
  Answer AskUser(const Question& question) override {
    questions_->push_back(question);
    return UnaskedAnswer(question.Buttons);
  }
  void SetStatusText(int, std::string_view) override {}
  void SetStatusBold(bool) override {}
  void Beep() override {}
  void LogStarting(const LogReport&) override {}
  void LogFinished(const LogReport&) override {}
  void ReportFailures(const std::vector<Failure>&) override {}

 private:
  std::vector<Question>* questions_ = nullptr;
};

// One log of the run and what became of it.
struct Task {
  const ListedLog* Log = nullptr;
  size_t Group = 0;
  size_t GroupBefore = kNone;  // the log before it in its group

  // Written by the worker that converts it; read by the run's thread once
  // Finished.
  LogReport Report;
  LogScan Scan = LogScan::kNoHeader;
  std::vector<Failure> Failures;
  std::vector<Question> Questions;
  std::unique_ptr<LogMessages> Messages;

  // Guarded by the run's mutex.
  bool Loaded = false;
  bool AsksToSkip = false;  // read well, and without header lines
  bool Clear = false;       // cannot stop the run any more
  bool Decided = false;     // its folder was made, or never will be
  bool Reached = false;     // the run wrote into its folder
  bool Finished = false;
};

// The logs that write into one folder, converted one after another.
struct Group {
  WrittenFiles Written;  // used by the worker converting the group's log
  int Owner = -1;        // the worker whose queue holds its logs
};

// The folder a log's messages go to, as a key that two names of one folder
// share: the folder itself when it is there, else the folder it will be
// made in and its name without the case of ASCII letters, which many file
// systems do not tell apart.
std::string GroupKey(const ListedLog& log, int16_t dir_name_length) {
  const std::string folder =
      OutputFolderFor(log.Folder, log.Name, dir_name_length);
  uint64_t identity = 0;
  if (platform::FileIdentity(folder, &identity))
    return "f" + std::to_string(identity);
  std::string name(
      platform::FolderNameAsMade(FirstCharacters(log.Name, dir_name_length)));
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (platform::FileIdentity(log.Folder, &identity))
    return "s" + std::to_string(identity) + "/" + name;
  return "p" + log.Folder + "/" + name;
}

class ParallelRun {
 public:
  ParallelRun(const LogContext& context, const std::vector<ListedLog>& logs,
              int jobs, bool unasked)
      : context_(context),
        unasked_(unasked),
        keep_messages_(!context.Copies.empty()),
        jobs_(std::max<size_t>(
            1, std::min<size_t>(static_cast<size_t>(jobs), logs.size()))),
        tasks_(logs.size()),
        queues_(jobs_),
        owned_(jobs_) {
    std::map<std::string, size_t> groups;
    for (size_t t = 0; t < logs.size(); ++t) {
      Task& task = tasks_[t];
      task.Log = &logs[t];
      const auto [it, fresh] = groups.try_emplace(
          GroupKey(logs[t], context.DirNameLength), groups_.size());
      if (fresh) {
        groups_.emplace_back();
        last_of_group_.push_back(kNone);
      }
      task.Group = it->second;
      task.GroupBefore = last_of_group_[task.Group];
      last_of_group_[task.Group] = t;
    }
  }

  ~ParallelRun() {
    Stop();
    for (std::thread& worker : workers_) worker.join();
  }

  bool Run(RunState& run);

 private:
  void Work(int worker);
  size_t NextTask(int worker);
  void Convert(size_t t, Workspace& work, KeptQuestions& host,
               KeptMessages& sink);
  // Waits until log `t` may make its folder; false when the run stopped.
  // *left: a log between it and the last of its group wrote elsewhere.
  bool WaitForTurn(size_t t, bool* left);
  void Replay(Task& task, LogReport& report, RunState& run);
  void Stop();
  // Counts the logs at the top of the list that cannot stop the run.
  void AdvanceClear();

  const LogContext& context_;
  const bool unasked_;
  const bool keep_messages_;
  const size_t jobs_;

  std::mutex mu_;
  std::condition_variable changed_;
  std::vector<Task> tasks_;
  std::vector<Group> groups_;
  std::vector<size_t> last_of_group_;  // used while grouping only
  std::vector<std::deque<size_t>> queues_;
  std::vector<std::vector<size_t>> owned_;  // each worker's groups
  size_t next_ = 0;                         // the first log no one took
  size_t clear_ = 0;                        // logs clear from the top
  size_t replayed_ = 0;                     // logs told to the host
  bool stopped_ = false;
  std::vector<std::unique_ptr<LogMessages>> spare_messages_;
  std::vector<std::thread> workers_;
};

bool ParallelRun::Run(RunState& run) {
  HostWindow& host = context_.Host;
  for (size_t w = 0; w < jobs_; ++w)
    workers_.emplace_back(&ParallelRun::Work, this, static_cast<int>(w));
  for (size_t t = 0; t < tasks_.size(); ++t) {
    Task& task = tasks_[t];
    const ListedLog& log = *task.Log;
    run.FileIndex = log.Position;
    run.SelectedNames[static_cast<size_t>(log.Position)] = log.Name;
    if (t > 0 && !run.FullAuto) {
      run.LastAnswer = ConfirmStart(
          host, log.Name, false,
          OutputFolderFor(log.Folder, log.Name, context_.DirNameLength));
    }
    if (run.LastAnswer != Answer::kOk) return true;
    run.LogPath = platform::JoinPath(log.Folder, log.Name);
    LogReport& report = run.Reports.emplace_back();
    report.Name = log.Name;
    report.LogPath = run.LogPath;
    host.LogStarting(report);
    ShowWorking(host, log.Name);
    std::unique_lock<std::mutex> lock(mu_);
    changed_.wait(lock, [&] { return task.Loaded; });
    if (task.AsksToSkip) {
      lock.unlock();
      const Answer answer = ConfirmSkip(host, log.Name);
      lock.lock();
      task.Clear = answer == Answer::kOk;
      AdvanceClear();
      changed_.notify_all();
      if (answer != Answer::kOk) {
        lock.unlock();
        Stop();
        host.SetStatusText(1, "end");
        report.Outcome = LogOutcome::kSkipped;
        run.ScanState = LogScan::kAborted;
        host.LogFinished(report);
        return false;
      }
    }
    changed_.wait(lock, [&] { return task.Finished; });
    lock.unlock();
    Replay(task, report, run);
    host.LogFinished(report);
    host.Beep();
    lock.lock();
    replayed_ = t + 1;
    if (task.Messages) spare_messages_.push_back(std::move(task.Messages));
    changed_.notify_all();
  }
  run.FileIndex = run.LastFileIndex + 1;
  return true;
}

void ParallelRun::Replay(Task& task, LogReport& report, RunState& run) {
  for (const Question& question : task.Questions)
    context_.Host.AskUser(question);
  size_t failures = 0;
  auto failures_up_to = [&](size_t count) {
    for (; failures < count; ++failures)
      context_.Failures.push_back(std::move(task.Failures[failures]));
  };
  if (task.Messages) {
    const LogMessages& m = *task.Messages;
    size_t begin = 0;
    for (size_t i = 0; i < m.Count; ++i) {
      failures_up_to(m.FailuresBefore[i]);
      const std::string_view text =
          std::string_view(m.Texts).substr(begin, m.Ends[i] - begin);
      for (MessageSink* copy : context_.Copies) copy->Add(m.Fields[i], text);
      begin = m.Ends[i];
    }
  }
  failures_up_to(task.Failures.size());
  // The report the host was given at the start stays the one it is told
  // about at the end.
  std::string name = std::move(report.Name);
  std::string path = std::move(report.LogPath);
  report = std::move(task.Report);
  report.Name = std::move(name);
  report.LogPath = std::move(path);
  run.ScanState = task.Scan;
  if (!report.OutputFolder.empty()) run.OutputFolder = report.OutputFolder;
}

void ParallelRun::Work(int worker) {
  Workspace work;
  KeptQuestions host;
  KeptMessages sink;
  for (;;) {
    const size_t t = NextTask(worker);
    if (t == kNone) return;
    Convert(t, work, host, sink);
  }
}

size_t ParallelRun::NextTask(int worker) {
  std::unique_lock<std::mutex> lock(mu_);
  std::deque<size_t>& queue = queues_[static_cast<size_t>(worker)];
  size_t t = kNone;
  if (!queue.empty()) {
    t = queue.front();
    queue.pop_front();
  } else {
    // Nothing of this worker's groups waits: another worker may take them.
    for (const size_t g : owned_[static_cast<size_t>(worker)])
      groups_[g].Owner = -1;
    owned_[static_cast<size_t>(worker)].clear();
    while (t == kNone && next_ < tasks_.size()) {
      const size_t candidate = next_++;
      Group& group = groups_[tasks_[candidate].Group];
      if (group.Owner == -1) {
        group.Owner = worker;
        owned_[static_cast<size_t>(worker)].push_back(tasks_[candidate].Group);
      }
      if (group.Owner == worker) {
        t = candidate;
      } else {
        queues_[static_cast<size_t>(group.Owner)].push_back(candidate);
      }
    }
    if (t == kNone) return kNone;
  }
  // Kept messages wait for their turn in memory, so only so many logs may
  // be ahead of the one the host hears about.
  changed_.wait(lock, [&] {
    return stopped_ || !keep_messages_ || t < replayed_ + jobs_;
  });
  return stopped_ ? kNone : t;
}

void ParallelRun::Convert(size_t t, Workspace& work, KeptQuestions& host,
                          KeptMessages& sink) {
  Task& task = tasks_[t];
  Group& group = groups_[task.Group];
  host.Take(&task.Questions);
  LogContext context{context_.Options,       host,          context_.FullAuto,
                     context_.DirNameLength, group.Written, {},
                     task.Failures};
  if (keep_messages_) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (!spare_messages_.empty()) {
        task.Messages = std::move(spare_messages_.back());
        spare_messages_.pop_back();
      }
    }
    if (!task.Messages) task.Messages = std::make_unique<LogMessages>();
    task.Messages->Clear();
    sink.Take(task.Messages.get(), &task.Failures);
    context.Copies.push_back(&sink);
  }
  LogReport& report = task.Report;
  report.Name = task.Log->Name;
  report.LogPath = platform::JoinPath(task.Log->Folder, task.Log->Name);
  bool decided = false;
  try {
    task.Scan = LoadLog(context, work, report);
    const bool failed = report.Outcome == LogOutcome::kFailed;
    const bool headers = !failed && task.Scan == LogScan::kHeadersFound;
    if (!failed && !headers) report.Outcome = LogOutcome::kSkipped;
    {
      std::lock_guard<std::mutex> lock(mu_);
      task.Loaded = true;
      task.AsksToSkip = !failed && !headers;
      task.Clear = !task.AsksToSkip || unasked_;
      task.Decided = decided = !headers;
      AdvanceClear();
      changed_.notify_all();
    }
    if (headers) {
      bool left = false;
      if (!WaitForTurn(t, &left)) return;
      if (left) group.Written.LeaveFolder();
      const bool reached = MakeOutputFolder(context, task.Log->Folder, report);
      {
        std::lock_guard<std::mutex> lock(mu_);
        task.Decided = decided = true;
        task.Reached = reached;
        changed_.notify_all();
      }
      if (reached) WriteMessages(context, report.OutputFolder, work, report);
    }
  } catch (const std::bad_alloc&) {
    const Activity what = work.Log.HeaderFlags.empty()
                              ? Activity::kReadingLog
                              : Activity::kConvertingLog;
    work.Release();
    FailLog(what, report.LogPath, kNotEnoughMemory, &report, &task.Failures);
    std::lock_guard<std::mutex> lock(mu_);
    if (!task.Loaded) task.Loaded = task.Clear = true;
    if (!decided) task.Decided = true;
    AdvanceClear();
  }
  std::lock_guard<std::mutex> lock(mu_);
  task.Finished = true;
  changed_.notify_all();
}

bool ParallelRun::WaitForTurn(size_t t, bool* left) {
  const Task& task = tasks_[t];
  size_t between = task.GroupBefore == kNone ? t : task.GroupBefore + 1;
  std::unique_lock<std::mutex> lock(mu_);
  changed_.wait(lock, [&] {
    if (stopped_) return true;
    if (!unasked_ && clear_ < t) return false;
    for (; between < t && tasks_[between].Decided; ++between)
      if (tasks_[between].Reached) *left = true;
    return between == t;
  });
  return !stopped_;
}

void ParallelRun::AdvanceClear() {
  while (clear_ < tasks_.size() && tasks_[clear_].Clear) ++clear_;
}

void ParallelRun::Stop() {
  std::lock_guard<std::mutex> lock(mu_);
  stopped_ = true;
  changed_.notify_all();
}

}  // namespace

int DefaultJobs() {
  const unsigned cores = std::thread::hardware_concurrency();
  if (cores == 0) return 1;
  return static_cast<int>(std::min<unsigned>(cores, kMostDefaultJobs));
}

bool ConvertLogsInParallel(const LogContext& context,
                           const std::vector<ListedLog>& logs, int jobs,
                           bool unasked, RunState& run) {
  if (logs.empty()) {
    run.FileIndex = run.LastFileIndex + 1;
    return true;
  }
  ParallelRun parallel(context, logs, jobs, unasked);
  return parallel.Run(run);
}

}  // namespace plimber
