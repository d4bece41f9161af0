#include "Parallel/TaskList.h"

#include <ostream>

namespace Parallel {

TaskNode* TaskList::FindIf(const Predicate& predicate) const {
  TaskNode* node = Front();
  while (node && !predicate(node->task)) node = node->next.get();
  return node;
}

void TaskList::PushBack(Task&& task) {
  auto node = std::make_unique<TaskNode>();
  node->task = std::move(task);
  TaskNode* last = node.get();
  Link(std::move(node), last);
}

std::unique_ptr<TaskNode> TaskList::PopFront() { return IsEmpty() ? nullptr : UnlinkAfter(nullptr); }

std::unique_ptr<TaskNode> TaskList::Remove(const TaskNode& node) {
  TaskNode* previous = nullptr;
  for (TaskNode* current = Front(); current != &node; current = current->next.get()) previous = current;
  return UnlinkAfter(previous);
}

bool TaskList::MoveFrontTo(TaskList& target) {
  if (IsEmpty()) return false;
  if (&target == this) return true;
  TaskNode* moved = Front();
  target.Link(PopFront(), moved);
  return true;
}

void TaskList::SpliceTo(TaskList& target) {
  if (IsEmpty() || &target == this) return;
  target.Link(std::move(head_), tail_);
  Init();
}

void TaskList::Swap(TaskList& other) {
  std::swap(head_, other.head_);
  std::swap(tail_, other.tail_);
}

// Node by node: dropping the head alone would recurse down the whole chain.
void TaskList::Clear() {
  while (!IsEmpty()) PopFront();
}

std::ostream& TaskList::Dump(std::ostream& out) const {
  out << "TaskList " << std::endl << "{" << std::endl;
  for (const TaskNode* node = Front(); node; node = node->next.get()) {
    const TaskTag* tag = node->task.Tag();
    out << "  Task " << (tag ? tag->text : "<Unknown>") << std::endl;
  }
  return out << "}" << std::endl;
}

void TaskList::Init() {
  head_ = nullptr;
  tail_ = nullptr;
}

void TaskList::Link(std::unique_ptr<TaskNode> first, TaskNode* last) {
  (tail_ ? tail_->next : head_) = std::move(first);
  tail_ = last;
}

std::unique_ptr<TaskNode> TaskList::UnlinkAfter(TaskNode* previous) {
  std::unique_ptr<TaskNode>& link = previous ? previous->next : head_;
  std::unique_ptr<TaskNode> node = std::move(link);
  link = std::move(node->next);
  if (!link) tail_ = previous;
  return node;
}

}  // namespace Parallel
