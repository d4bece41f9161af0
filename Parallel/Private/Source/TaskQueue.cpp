#include "Parallel/TaskQueue.h"

#include <memory>

#include "Parallel/Promise.h"

namespace Parallel {
namespace {

PARALLEL_DEFINE_TASK_TAG(debugFlushTag);

// A queue that could not move on would stall for good, so a failure here ends the process.
void EndTurn(TaskQueue& queue) noexcept { queue.Next(); }

struct QueuedTask {
  TaskQueue* queue;
  Task inner;

  void operator()() {
    try {
      inner.Invoke();
    } catch (...) {
      EndTurn(*queue);
      throw;
    }
    queue->Next();
  }
};

struct FlushTask {
  TaskQueue* queue;
  std::weak_ptr<Promise<void>> promise;

  void operator()() const {
    EndTurn(*queue);
    const auto waiting = promise.lock();
    if (!waiting) return;
    try {
      waiting->SetValue();
    } catch (...) {
      waiting->SetException();
    }
  }
};

Task Wrap(TaskQueue& queue, Task task) {
  const TaskTag* tag = task.Tag();
  return {QueuedTask{&queue, std::move(task)}, tag};
}

}  // namespace

TaskQueue::TaskQueue(TaskEngine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

TaskQueue::~TaskQueue() {
  while (!IsIdle()) engine_->RunOne();
}

void TaskQueue::Push(Task task) {
  TaskList list;
  list.PushBack(Wrap(*this, std::move(task)));
  Append(list);
}

void TaskQueue::Requeue(Task task, KeepChoice choice) {
  // Whichever task loses is destroyed after the lock has gone, so its destructor may use the queue.
  std::unique_ptr<TaskNode> removed;
  TaskList list;
  list.PushBack(Wrap(*this, std::move(task)));
  Task& wrapper = list.Front()->task;

  const std::lock_guard lock(mutex_);
  TaskNode* rival = FindRival(wrapper.Tag(), choice);
  if (!rival) {
    AppendLocked(list);
  } else if (choice == KeepChoice::MoveToEnd) {
    AppendLocked(list);
    removed = pending_.Remove(*rival);
  } else if (choice != KeepChoice::KeepPending) {
    std::swap(rival->task, wrapper);
  }
}

void TaskQueue::Flush() {
  const auto promise = std::make_shared<Promise<void>>(engine_);
  TaskList list;
  list.PushBack(Task(FlushTask{this, promise}, &debugFlushTag));
  Append(list);
  promise->Wait();
  promise->Rethrow();
}

void TaskQueue::Append(TaskList& list) {
  const std::lock_guard lock(mutex_);
  AppendLocked(list);
}

void TaskQueue::Next() {
  TaskList next;
  {
    const std::lock_guard lock(mutex_);
    busy_ = pending_.MoveFrontTo(next);
    if (!busy_) return;
  }
  engine_->ScheduleFrontIfAny(next);
}

bool TaskQueue::IsIdle() const {
  const std::lock_guard lock(mutex_);
  return !busy_ && pending_.IsEmpty();
}

void TaskQueue::AppendLocked(TaskList& list) {
  if (busy_) {
    list.MoveFrontTo(pending_);
    return;
  }
  busy_ = !list.IsEmpty();
  engine_->ScheduleFrontIfAny(list);
}

TaskNode* TaskQueue::FindRival(const TaskTag* tag, KeepChoice choice) const {
  const auto hasTag = [tag](const Task& task) { return task.Tag() == tag; };
  if (choice != KeepChoice::ReplaceLast) return pending_.FindIf(hasTag);
  TaskNode* last = pending_.Back();
  return last && hasTag(last->task) ? last : nullptr;
}

}  // namespace Parallel
