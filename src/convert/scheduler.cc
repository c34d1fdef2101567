#include "convert/scheduler.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "convert/log_conversion.h"
#include "convert/workspace.h"
#include "convert/written_files.h"
#include "global/utf8.h"
#include "platform/file.h"
#include "platform/folder_name.h"

namespace plimber {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// One log of the run and what became of it.
struct Task {
  const LogSource* Source = nullptr;
  size_t Group = 0;
  size_t GroupBefore = kNone;  // the log before it in its group

  // Written by the worker that converts it; read by the run's thread once
  // Finished.
  LogReport Report;
  std::vector<Failure> Failures;

  // Guarded by the scheduler's mutex.
  bool Loaded = false;
  bool Clear = false;    // cannot stop the run any more
  bool Decided = false;  // its folder was made, or never will be
  bool Reached = false;  // the run wrote into its folder
  bool Finished = false;
};

// The logs that write into one folder, converted one after another.
struct Group {
  WrittenFiles Written;   // used by the worker converting the group's log
  int Owner = -1;         // the worker whose queue holds its logs
  size_t Unfinished = 0;  // its logs not converted yet; guarded by mu_
};

// The folder a log's messages go to, as a key that two names of one folder
// share: the folder itself when it is there, else the folder it will be
// made in and its name without the case of ASCII letters, which many file
// systems do not tell apart.
std::string GroupKey(const LogSource& log, int16_t dir_name_length) {
  const std::string folder =
      OutputFolderFor(log.OutputParent(), log.Name(), dir_name_length);
  uint64_t identity = 0;
  if (platform::FileIdentity(folder, &identity))
    return "f" + std::to_string(identity);
  std::string name(
      platform::FolderNameAsMade(FirstCharacters(log.Name(), dir_name_length)));
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (platform::FileIdentity(log.OutputParent(), &identity))
    return "s" + std::to_string(identity) + "/" + name;
  return "p" + log.OutputParent() + "/" + name;
}

class Scheduler {
 public:
  Scheduler(const LogList& logs, const RunOptions& options,
            const std::vector<MessageSink*>& outputs, Asker& asker,
            RunObserver& observer);
  ~Scheduler();

  RunResult::Stop Run(RunResult* result);

 private:
  class Turn;

  void Work(int worker);
  // The next log for `worker`, waiting until one may be taken; kNone when
  // there are no more or the run stopped.
  size_t NextTask(int worker);
  void Convert(size_t t, Workspace& work);
  // Lets the workers take the logs before `count`.
  void Release(size_t count);
  void Stop();
  // Counts the logs at the top of the list that cannot stop the run.
  // REQUIRES: mu_ held.
  void AdvanceClear();

  // Log t's side of LogTurn.
  Answer AskInTurn(size_t t, const RunQuestion& question);
  void Loaded(size_t t, LogTurn::Read read);
  bool AwaitFolderTurn(size_t t);
  void FolderDecided(size_t t, bool writes);

  const RunOptions& options_;
  const std::vector<MessageSink*>& outputs_;
  Asker& asker_;
  RunObserver& observer_;
  const bool unasked_;
  // Logs may be converted before their turn: no question comes between.
  const bool ahead_;
  const size_t jobs_;
  // An output keeps what logs converted before their turn give it.
  const bool keeps_;

  std::mutex mu_;
  std::condition_variable changed_;
  std::vector<Task> tasks_;
  std::vector<Group> groups_;
  std::vector<std::deque<size_t>> queues_;
  std::vector<std::vector<size_t>> owned_;  // each worker's groups
  size_t released_ = 0;                     // logs the workers may take
  size_t next_ = 0;                         // the first log no one took
  size_t clear_ = 0;                        // logs clear from the top
  size_t announced_ = 0;                    // logs the observer has heard start
  size_t reported_ = 0;  // logs the observer has heard finish
  bool stopped_ = false;
  std::vector<std::thread> workers_;
};

class Scheduler::Turn : public LogTurn {
 public:
  Turn(Scheduler& scheduler, size_t t) : scheduler_(scheduler), t_(t) {}

  Answer Ask(const RunQuestion& question) override {
    return scheduler_.AskInTurn(t_, question);
  }
  void Loaded(Read read) override { scheduler_.Loaded(t_, read); }
  bool AwaitFolderTurn() override { return scheduler_.AwaitFolderTurn(t_); }
  void FolderDecided(bool writes) override {
    scheduler_.FolderDecided(t_, writes);
  }

 private:
  Scheduler& scheduler_;
  const size_t t_;
};

Scheduler::Scheduler(const LogList& logs, const RunOptions& options,
                     const std::vector<MessageSink*>& outputs, Asker& asker,
                     RunObserver& observer)
    : options_(options),
      outputs_(outputs),
      asker_(asker),
      observer_(observer),
      unasked_(asker.AnswersWithoutAsking()),
      ahead_(options.FullAuto || unasked_),
      jobs_(ahead_ ? std::max<size_t>(
                         1, std::min<size_t>(
                                static_cast<size_t>(std::max(options.Jobs, 1)),
                                logs.size()))
                   : 1),
      keeps_(std::any_of(outputs.begin(), outputs.end(),
                         [](const MessageSink* output) {
                           return !output->TakesLogsInAnyOrder();
                         })),
      tasks_(logs.size()),
      queues_(jobs_),
      owned_(jobs_) {
  std::map<std::string, size_t> groups;
  std::vector<size_t> last_of_group;
  for (size_t t = 0; t < logs.size(); ++t) {
    Task& task = tasks_[t];
    task.Source = logs[t].get();
    const auto [it, fresh] = groups.try_emplace(
        GroupKey(*task.Source, options.DirNameLength), groups_.size());
    if (fresh) {
      groups_.emplace_back();
      last_of_group.push_back(kNone);
    }
    task.Group = it->second;
    task.GroupBefore = last_of_group[task.Group];
    last_of_group[task.Group] = t;
    ++groups_[task.Group].Unfinished;
  }
}

Scheduler::~Scheduler() {
  Stop();
  for (std::thread& worker : workers_) worker.join();
}

RunResult::Stop Scheduler::Run(RunResult* result) {
  for (size_t w = 0; w < jobs_ && !tasks_.empty(); ++w)
    workers_.emplace_back(&Scheduler::Work, this, static_cast<int>(w));
  for (size_t t = 0; t < tasks_.size(); ++t) {
    Task& task = tasks_[t];
    const LogSource& log = *task.Source;
    // In Full Auto mode only the first log is asked about, and the answer
    // that let it start stands for the others.
    if (t == 0 || !options_.FullAuto) {
      const RunQuestion start{RunQuestion::Kind::kStart, log.Name(),
                              OutputFolderFor(log.OutputParent(), log.Name(),
                                              options_.DirNameLength),
                              options_.FullAuto};
      if (asker_.Ask(start) != Answer::kOk)
        return RunResult::Stop::kAtStartQuestion;
    }
    Release(ahead_ ? tasks_.size() : t + 1);
    observer_.LogStarted(t, log);
    {
      std::unique_lock<std::mutex> lock(mu_);
      announced_ = t + 1;
      changed_.notify_all();
      changed_.wait(lock, [&] { return task.Finished; });
    }
    for (Failure& failure : task.Failures)
      result->Failures.push_back(std::move(failure));
    const LogReport& report =
        result->Reports.emplace_back(std::move(task.Report));
    observer_.LogFinished(t, report);
    for (MessageSink* output : outputs_) output->LogDone(t, &result->Failures);
    {
      std::lock_guard<std::mutex> lock(mu_);
      reported_ = t + 1;
      changed_.notify_all();
    }
    if (report.StoppedRun) return RunResult::Stop::kAtNotALog;
  }
  return RunResult::Stop::kNone;
}

void Scheduler::Work(int worker) {
  Workspace work;
  for (;;) {
    const size_t t = NextTask(worker);
    if (t == kNone) return;
    Convert(t, work);
  }
}

size_t Scheduler::NextTask(int worker) {
  const auto w = static_cast<size_t>(worker);
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    if (stopped_) return kNone;
    std::deque<size_t>& queue = queues_[w];
    size_t t = kNone;
    if (!queue.empty()) {
      t = queue.front();
      queue.pop_front();
    } else {
      // Nothing of this worker's groups waits: another worker may take
      // them.
      for (const size_t g : owned_[w]) groups_[g].Owner = -1;
      owned_[w].clear();
      while (t == kNone && next_ < released_) {
        const size_t candidate = next_++;
        Group& group = groups_[tasks_[candidate].Group];
        if (group.Owner == -1) {
          group.Owner = worker;
          owned_[w].push_back(tasks_[candidate].Group);
        }
        if (group.Owner == worker) {
          t = candidate;
        } else {
          queues_[static_cast<size_t>(group.Owner)].push_back(candidate);
          changed_.notify_all();
        }
      }
    }
    if (t != kNone) {
      // An output that keeps what a log converted before its turn gives
      // it lets only so many logs be ahead of the one the observer hears
      // about.
      changed_.wait(
          lock, [&] { return stopped_ || !keeps_ || t < reported_ + jobs_; });
      return stopped_ ? kNone : t;
    }
    if (next_ == tasks_.size()) return kNone;
    changed_.wait(lock);
  }
}

void Scheduler::Convert(size_t t, Workspace& work) {
  Task& task = tasks_[t];
  Turn turn(*this, t);
  const LogJob job{*task.Source, t, options_, outputs_};
  Group& group = groups_[task.Group];
  task.Report = ConvertLog(job, turn, group.Written, work, &task.Failures);
  std::lock_guard<std::mutex> lock(mu_);
  // The names of a folder no log is left to write into are let go: a run
  // of many folders keeps one table at a time per worker.
  if (--group.Unfinished == 0) group.Written.Clear();
  // A log that is done can hold up no other, unless it stopped the run.
  task.Loaded = task.Decided = true;
  if (!task.Report.StoppedRun) task.Clear = true;
  AdvanceClear();
  task.Finished = true;
  changed_.notify_all();
}

void Scheduler::Release(size_t count) {
  std::lock_guard<std::mutex> lock(mu_);
  if (count <= released_) return;
  released_ = count;
  changed_.notify_all();
}

void Scheduler::Stop() {
  std::lock_guard<std::mutex> lock(mu_);
  stopped_ = true;
  changed_.notify_all();
}

void Scheduler::AdvanceClear() {
  while (clear_ < tasks_.size() && tasks_[clear_].Clear) ++clear_;
}

Answer Scheduler::AskInTurn(size_t t, const RunQuestion& question) {
  {
    std::unique_lock<std::mutex> lock(mu_);
    changed_.wait(lock, [&] { return stopped_ || announced_ > t; });
    if (stopped_) return ClosedAnswer(question.What);
  }
  const Answer answer = asker_.Ask(question);
  if (question.What == RunQuestion::Kind::kNotALog) {
    std::lock_guard<std::mutex> lock(mu_);
    tasks_[t].Clear = answer == Answer::kOk;
    AdvanceClear();
    changed_.notify_all();
  }
  return answer;
}

void Scheduler::Loaded(size_t t, LogTurn::Read read) {
  std::lock_guard<std::mutex> lock(mu_);
  Task& task = tasks_[t];
  task.Loaded = true;
  // A log without header lines asks to be skipped; the run goes on past it
  // unless the answer may be Cancel.
  task.Clear = read != LogTurn::Read::kNoHeaders || unasked_;
  task.Decided = read != LogTurn::Read::kHeaders;
  AdvanceClear();
  changed_.notify_all();
}

bool Scheduler::AwaitFolderTurn(size_t t) {
  const Task& task = tasks_[t];
  size_t between = task.GroupBefore == kNone ? t : task.GroupBefore + 1;
  bool left = false;
  {
    std::unique_lock<std::mutex> lock(mu_);
    changed_.wait(lock, [&] {
      if (stopped_) return true;
      if (!unasked_ && clear_ < t) return false;
      for (; between < t && tasks_[between].Decided; ++between)
        if (tasks_[between].Reached) left = true;
      return between == t;
    });
    if (stopped_) return false;
  }
  // A log in between wrote elsewhere.
  if (left) groups_[task.Group].Written.LeaveFolder();
  return true;
}

void Scheduler::FolderDecided(size_t t, bool writes) {
  std::lock_guard<std::mutex> lock(mu_);
  tasks_[t].Decided = true;
  tasks_[t].Reached = writes;
  changed_.notify_all();
}

}  // namespace

int DefaultJobs() {
  const unsigned cores = std::thread::hardware_concurrency();
  if (cores == 0) return 1;
  return static_cast<int>(std::min<unsigned>(cores, kMostDefaultJobs));
}

RunResult::Stop ConvertLogs(const LogList& logs, const RunOptions& options,
                            const std::vector<MessageSink*>& outputs,
                            Asker& asker, RunObserver& observer,
                            RunResult* result) {
  Scheduler scheduler(logs, options, outputs, asker, observer);
  return scheduler.Run(result);
}

}  // namespace plimber
