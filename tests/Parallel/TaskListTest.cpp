/*
 * Checks TaskList and the Task objects it holds: moving nodes between lists, releasing tasks, and
 * finding and printing them by tag. The fixture turns order into text. Fill queues one task per
 * letter, and Drain runs a list to its end and returns the letters in the order in which they ran.
 */
#include <sstream>

#include <gmock/gmock.h>

#include "Parallel/TaskList.h"

namespace Parallel {
namespace {

PARALLEL_DEFINE_TASK_TAG(someTag);

class TaskListTest : public testing::Test {
 protected:
  void Fill(TaskList& list, const std::string& letters) {
    for (const char letter : letters) list.PushBack([this, letter] { ran_ += letter; });
  }

  // Appends one more task first, so that a wrong tail shows.
  std::string Drain(TaskList& list) {
    Fill(list, ".");
    while (auto node = list.PopFront()) RunTask(std::move(node->task));
    // Empties ran_ as well, so that the next Drain starts afresh.
    return std::exchange(ran_, "");
  }

 private:
  std::string ran_;
};

TEST_F(TaskListTest, NodesGoFromListToListInOrder) {
  TaskList one, two;
  EXPECT_FALSE(one.MoveFrontTo(two));
  Fill(one, "abc");
  // Moving or splicing a list onto itself must leave "abc" as it is; otherwise 'a' would not be
  // the node that moves to two.
  EXPECT_TRUE(one.MoveFrontTo(one));
  one.SpliceTo(one);
  EXPECT_TRUE(one.MoveFrontTo(two));
  one.Swap(two);
  EXPECT_EQ(Drain(one), "a.");

  // Here one is empty and two holds "bc". The splices gather "bcde" in one, and removing the back
  // leaves "bcd".
  one.SpliceTo(two);
  two.SpliceTo(one);
  Fill(two, "de");
  two.SpliceTo(one);
  one.Remove(*one.Back());
  EXPECT_EQ(Drain(one), "bcd.");
  EXPECT_EQ(Drain(two), ".");
}

TEST_F(TaskListTest, ALongListReleasesItsTasksUnrun) {
  const auto runs = std::make_shared<int>(0);
  {
    TaskList list;
    // Long enough that nodes releasing each other recursively could exhaust the stack.
    for (int i = 0; i < 200'000; ++i) list.PushBack([runs] { ++*runs; });
  }
  EXPECT_EQ(*runs, 0);
  // A count of 1 shows that the copies held by the tasks are gone.
  EXPECT_EQ(runs.use_count(), 1);
}

TEST_F(TaskListTest, AssigningOverATaskReleasesItsCallable) {
  const auto held = std::make_shared<int>();
  Task task([held] {});
  // The new callable cannot be copied, so a Task must get by with moving it.
  task = Task([moveOnly = std::make_unique<int>()] { throw 7; }, &someTag);
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_EQ(task.Tag(), &someTag);
  EXPECT_THROW(RunTask(std::move(task)), int);
}

TEST_F(TaskListTest, FindsAndDumpsTasksByTag) {
  TaskList list;
  // An empty predicate does no harm here, as there is no task to call it for. With a task in the
  // list it throws.
  EXPECT_EQ(list.FindIf({}), nullptr);
  Fill(list, "a");
  // The plus makes a plain function pointer of the lambda.
  list.PushBack(Task(
      +[] {}, &someTag));
  EXPECT_EQ(list.FindIf([](const Task& task) { return task.Tag() == &someTag; }), list.Back());
  EXPECT_THROW(list.FindIf({}), std::bad_function_call);

  std::ostringstream text;
  list.Dump(text);
  EXPECT_THAT(text.str(), testing::MatchesRegex("TaskList \n\\{\n  Task <Unknown>\n"
                                                "  Task someTag \".*TaskListTest.cpp\" line [0-9]+\n\\}\n"));
}

}  // namespace
}  // namespace Parallel
