#include "Parallel/TaskEngine.h"

namespace Parallel {

TaskEngine::TaskEngine(Handler handler) : handler_(std::move(handler)) {}

TaskEngine::~TaskEngine() = default;

void TaskEngine::Schedule(Task task) {
  TaskList list;
  list.PushBack(std::move(task));
  ScheduleFront(list);
}

void TaskEngine::ScheduleList(TaskList& list) {
  while (!list.IsEmpty()) ScheduleFront(list);
}

void TaskEngine::ScheduleFrontIfAny(TaskList& list) {
  if (!list.IsEmpty()) ScheduleFront(list);
}

void TaskEngine::ScheduleListIfAny(TaskList& list) {
  if (!list.IsEmpty()) ScheduleList(list);
}

bool TaskEngine::RunOne() {
  TaskList taken;
  Dequeue(taken);
  if (taken.IsEmpty()) return false;
  Execute(std::move(taken.Front()->task));
  return true;
}

void TaskEngine::Execute(Task task) noexcept {
  try {
    handler_(std::move(task));
  } catch (...) {
    // A failing task must end neither a worker nor a helping thread.
  }
}

}  // namespace Parallel
