#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>

#include "Parallel/Task.h"

namespace Parallel {

// Keeps its two neighbours out of each other's cache line.
using CacheLineSpacer = std::array<std::byte, 64>;

struct TaskNode {
  Task task;
  std::unique_ptr<TaskNode> next;
};

// A first-in-first-out list that owns its tasks. Tasks go from list to list in their nodes, without
// allocating. Not thread-safe: whoever shares a list guards it.
class TaskList {
 public:
  using Predicate = std::function<bool(const Task&)>;

  TaskList() { Init(); }
  TaskList(const TaskList&) = delete;
  TaskList& operator=(const TaskList&) = delete;
  ~TaskList() { Clear(); }

  bool IsEmpty() const { return !head_; }
  TaskNode* Front() const { return head_.get(); }
  TaskNode* Back() const { return tail_; }

  // The first node whose task satisfies `predicate`, or null.
  TaskNode* FindIf(const Predicate& predicate) const;

  // If the node cannot be allocated, the task stays with the caller.
  void PushBack(Task&& task);

  // Null when the list is empty.
  std::unique_ptr<TaskNode> PopFront();

  // Unlinks `node`, which must be in this list.
  std::unique_ptr<TaskNode> Remove(const TaskNode& node);

  // Moves the first node to the end of `target`. False when this list is empty.
  bool MoveFrontTo(TaskList& target);

  // Moves every node to the end of `target`.
  void SpliceTo(TaskList& target);

  void Swap(TaskList& other);

  // Destroys the tasks in order, without running them.
  void Clear();

  // Writes the tag of every task, for debugging.
  std::ostream& Dump(std::ostream& out) const;

 private:
  void Init();
  void Link(std::unique_ptr<TaskNode> first, TaskNode* last);
  std::unique_ptr<TaskNode> UnlinkAfter(TaskNode* previous);

  std::unique_ptr<TaskNode> head_;
  [[maybe_unused]] CacheLineSpacer spacer_;
  TaskNode* tail_;  // null exactly when head_ is
};

}  // namespace Parallel
