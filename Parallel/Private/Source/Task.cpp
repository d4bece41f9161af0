#include "Parallel/Task.h"

#include <functional>

namespace Parallel {
namespace {

void ReleaseNothing(TaskStorage&) noexcept {}
void CopyStorage(TaskStorage& from, TaskStorage& to) noexcept { to = from; }

constexpr TaskOps kEmptyOps{ReleaseNothing, CopyStorage,
                            [](TaskStorage&) { throw std::bad_function_call(); }};
constexpr TaskOps kFunctionOps{ReleaseNothing, CopyStorage, [](TaskStorage& storage) { storage.function(); }};

}  // namespace

Task::Task() noexcept : operations_(&kEmptyOps) {}

Task::Task(void (*function)(), const TaskTag* tag) noexcept
    : operations_(&kFunctionOps), storage_{.function = function}, tag_(tag) {}

Task::Task(Task&& other) noexcept : operations_(other.operations_), tag_(other.tag_) {
  operations_->move(other.storage_, storage_);
}

Task& Task::operator=(Task&& other) noexcept {
  if (this == &other) return *this;
  operations_->destroy(storage_);
  operations_ = other.operations_;
  tag_ = other.tag_;
  operations_->move(other.storage_, storage_);
  return *this;
}

Task::~Task() { operations_->destroy(storage_); }

void RunTask(Task task) { task.Invoke(); }

}  // namespace Parallel
