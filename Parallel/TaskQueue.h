#pragma once

#include <mutex>
#include <string>

#include "Parallel/TaskEngine.h"

namespace Parallel {

// What Requeue does about pending tasks with the new task's tag. The new task is appended when there is none.
// A task that has reached the engine is no longer pending, and all tasks without a tag are of one kind.
enum class KeepChoice {
  KeepPending = 0,     // the new task is dropped
  MoveToEnd = 1,       // the first such task is dropped and the new one appended
  ReplaceInPlace = 2,  // the new task takes the place of the first such task
  ReplaceLast = 3,     // the new task takes the place of the last pending task, if that one has the tag
};

// Runs its tasks one at a time, in the order pushed, on an engine that must outlive it. Thread-safe.
class TaskQueue {
 public:
  explicit TaskQueue(TaskEngine& engine, std::string name = {});
  TaskQueue(const TaskQueue&) = delete;
  TaskQueue& operator=(const TaskQueue&) = delete;

  // Runs or waits out every task of the queue.
  ~TaskQueue();

  void Push(Task task);
  void Requeue(Task task, KeepChoice choice);

  // Returns once every task pushed so far has run, helping the engine meanwhile. Never call it from a task of
  // this queue.
  void Flush();

  // Queues the one task of `list` as it is. That task must call Next when its work is done.
  void Append(TaskList& list);

  // Ends the running task's turn: hands the next pending task to the engine, or makes the queue idle.
  void Next();

  bool IsIdle() const;
  TaskEngine* GetEngine() const { return engine_; }
  const std::string& GetName() const { return name_; }

 private:
  // These two need mutex_.
  void AppendLocked(TaskList& list);
  TaskNode* FindRival(const TaskTag* tag, KeepChoice choice) const;

  TaskEngine* const engine_;
  const std::string name_;

  mutable std::mutex mutex_;  // guards the two below; taken before the engine's lock
  bool busy_ = false;         // one task of the queue is in the engine
  TaskList pending_;          // empty unless busy_
};

}  // namespace Parallel
