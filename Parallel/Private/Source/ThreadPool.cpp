#include "Parallel/ThreadPool.h"

#include <cstdlib>

namespace Parallel {
namespace {

PARALLEL_DEFINE_TASK_TAG(debugSentinelTag);

void Sentinel() { std::abort(); }

}  // namespace

ThreadPool::ThreadPool(std::uint64_t threadCount, Handler handler)
    : TaskEngine(std::move(handler)), threadCount_(threadCount) {
  queue_.PushBack(Task(Sentinel, &debugSentinelTag));
  Start();
}

ThreadPool::~ThreadPool() { Stop(); }

void ThreadPool::Start() {
  try {
    StartWorkers();
  } catch (...) {
    Stop();
    throw;
  }
}

void ThreadPool::StartWorkers() {
  const std::lock_guard queueLock(queueMutex_);
  if (running_) return;
  running_ = true;
  const std::lock_guard threadsLock(threadsMutex_);
  threads_.clear();
  threads_.reserve(threadCount_);
  while (threads_.size() < threadCount_) threads_.emplace_back(&ThreadPool::WorkerLoop, this);
}

void ThreadPool::Stop() {
  {
    const std::lock_guard lock(queueMutex_);
    if (!running_) return;
    running_ = false;
    wakeUp_.notify_all();
  }
  const std::lock_guard lock(threadsMutex_);
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void ThreadPool::ScheduleFront(TaskList& list) {
  {
    const std::lock_guard lock(queueMutex_);
    list.MoveFrontTo(queue_);
  }
  wakeUp_.notify_one();
}

void ThreadPool::ScheduleList(TaskList& list) {
  {
    const std::lock_guard lock(queueMutex_);
    list.SpliceTo(queue_);
  }
  wakeUp_.notify_all();
}

void ThreadPool::Dequeue(TaskList& list) {
  const std::lock_guard lock(queueMutex_);
  if (HasTask()) TakeTask(list);
}

void ThreadPool::WorkerLoop() {
  for (;;) {
    TaskList taken;
    {
      std::unique_lock lock(queueMutex_);
      wakeUp_.wait(lock, [this] { return !running_ || HasTask(); });
      if (!running_) return;
      TakeTask(taken);
    }
    Execute(std::move(taken.Front()->task));
  }
}

// The sentinel changes places with the first task, so the head node can leave and nothing is allocated.
void ThreadPool::TakeTask(TaskList& target) {
  TaskNode& head = *queue_.Front();
  std::swap(head.task, head.next->task);
  queue_.MoveFrontTo(target);
}

}  // namespace Parallel
