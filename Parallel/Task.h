#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include <boost/preprocessor/stringize.hpp>

// Defines the tag `name`, whose text tells where it was defined.
#define PARALLEL_DEFINE_TASK_TAG(name) \
  constexpr ::Parallel::TaskTag name { #name " \"" __FILE__ "\" line " BOOST_PP_STRINGIZE(__LINE__) }

namespace Parallel {

// Names a kind of task. Tags are static records and are compared by address.
struct TaskTag {
  const char* text;
};

// What a task holds; its TaskOps knows which member is in use.
union alignas(16) TaskStorage {
  void* record;
  void (*function)();
  std::byte bytes[32];
};

// The operations on the storage of one kind of task.
struct TaskOps {
  void (*destroy)(TaskStorage&) noexcept;
  void (*move)(TaskStorage& from, TaskStorage& to) noexcept;
  void (*invoke)(TaskStorage&);
};

// A move-only unit of work with an optional tag. Moving a task never moves its callable. A task that is empty
// or moved from may only be destroyed or assigned over.
class Task {
 public:
  Task() noexcept;
  Task(void (*function)(), const TaskTag* tag = nullptr) noexcept;

  template <std::invocable Callable>
  Task(Callable callable, const TaskTag* tag = nullptr) : operations_(&kRecordOps<Callable>), tag_(tag) {
    storage_.record = std::make_unique<Callable>(std::move(callable)).release();
  }

  Task(Task&& other) noexcept;
  Task& operator=(Task&& other) noexcept;
  ~Task();

  void Invoke() { operations_->invoke(storage_); }
  const TaskTag* Tag() const { return tag_; }

 private:
  template <class Record>
  static constexpr TaskOps kRecordOps{
      [](TaskStorage& storage) noexcept {
        std::default_delete<Record>()(static_cast<Record*>(std::exchange(storage.record, nullptr)));
      },
      [](TaskStorage& from, TaskStorage& to) noexcept { to.record = std::exchange(from.record, nullptr); },
      [](TaskStorage& storage) { (*static_cast<Record*>(storage.record))(); }};

  const TaskOps* operations_;
  TaskStorage storage_{};
  const TaskTag* tag_ = nullptr;
};

// The plainest handler for a TaskEngine: runs the task and lets its exception pass.
void RunTask(Task task);

}  // namespace Parallel
