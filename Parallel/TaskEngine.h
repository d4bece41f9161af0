#pragma once

#include <cstdint>
#include <functional>

#include "Parallel/Task.h"
#include "Parallel/TaskList.h"

namespace Parallel {

// Something that runs tasks, each through the one handler given at construction. Any thread may schedule, and
// any thread may lend a hand with RunOne. What a task throws is dropped without a report.
class TaskEngine {
 public:
  using Handler = std::function<void(Task)>;

  explicit TaskEngine(Handler handler);
  TaskEngine(const TaskEngine&) = delete;
  TaskEngine& operator=(const TaskEngine&) = delete;
  virtual ~TaskEngine() = 0;

  virtual std::uint64_t GetThreadCount() const = 0;
  virtual void Schedule(Task task);

  // Takes the first task of `list`, which must not be empty.
  virtual void ScheduleFront(TaskList& list) = 0;

  // Takes every task of `list`, which must not be empty.
  virtual void ScheduleList(TaskList& list);

  // Moves one waiting task, if there is one, to the end of `list`.
  virtual void Dequeue(TaskList& list) = 0;

  const Handler& GetHandler() const { return handler_; }
  std::uint64_t ThreadCount() const { return GetThreadCount(); }

  void Submit(Task task) { Schedule(std::move(task)); }
  void ScheduleFrontIfAny(TaskList& list);
  void ScheduleListIfAny(TaskList& list);

  // Runs one waiting task on this thread. False when none was waiting.
  bool RunOne();

  // Runs `task` on this thread.
  void Execute(Task task) noexcept;

 private:
  const Handler handler_;
};

}  // namespace Parallel
