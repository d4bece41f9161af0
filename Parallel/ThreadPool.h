#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "Parallel/TaskEngine.h"

namespace Parallel {

// A fixed number of worker threads on one queue. Any thread may schedule. One thread at a time may start or
// stop it, and that is never one of its own.
class ThreadPool final : public TaskEngine {
 public:
  // Starts the workers. With none, tasks run only through RunOne.
  ThreadPool(std::uint64_t threadCount, Handler handler);

  // Stops, and destroys the tasks that still wait without running them.
  ~ThreadPool() override;

  // Does nothing while running.
  void Start();

  // Joins the workers once their current tasks are done. Waiting tasks stay for the next Start.
  void Stop();

  std::uint64_t GetThreadCount() const override { return threadCount_; }
  void ScheduleFront(TaskList& list) override;
  void ScheduleList(TaskList& list) override;
  void Dequeue(TaskList& list) override;

 private:
  void StartWorkers();
  void WorkerLoop();

  // These two need queueMutex_.
  bool HasTask() const { return queue_.Front()->next != nullptr; }
  void TakeTask(TaskList& target);

  const std::uint64_t threadCount_;

  std::mutex threadsMutex_;  // guards threads_; taken after queueMutex_
  std::vector<std::thread> threads_;

  std::mutex queueMutex_;  // guards running_ and queue_; never held while a task runs
  bool running_ = false;
  std::condition_variable wakeUp_;
  [[maybe_unused]] CacheLineSpacer spacer_;
  TaskList queue_;  // always begins with a sentinel, so that producers touch only its tail
};

}  // namespace Parallel
