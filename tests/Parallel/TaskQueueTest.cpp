/*
 * Checks that a TaskQueue runs its tasks one at a time and in order on top of a ThreadPool. The
 * first test uses real workers and many pushing threads. The others use a pool without running
 * workers, so tasks stay pending until Flush or the queue's destructor runs them, and the effect
 * of Requeue can be read from the order of letters.
 */
#include <gtest/gtest.h>

#include "Parallel/TaskQueue.h"
#include "Parallel/ThreadPool.h"

namespace Parallel {
namespace {

PARALLEL_DEFINE_TASK_TAG(someTag);

TEST(TaskQueue, RunsOneTaskAtATimeInOrderOnManyWorkers) {
  constexpr int kPushers = 4;
  constexpr int kTasks = 2'000;
  ThreadPool pool(4, RunTask);
  TaskQueue queue(pool);
  int total = 0;  // unguarded, like next: the queue is the lock
  std::vector<int> next(kPushers);
  {
    std::vector<std::jthread> pushers;
    for (int pusher = 0; pusher < kPushers; ++pusher) {
      pushers.emplace_back([&, pusher] {
        for (int i = 0; i < kTasks; ++i) {
          queue.Push([&, pusher, i] {
            // Order is promised per pusher, since tasks of different pushers may interleave.
            EXPECT_EQ(next[pusher]++, i);
            // Throws at 100, 200 and so on up to 8000, after the count has gone up, so total stays
            // exact.
            if (++total % 100 == 0) throw std::runtime_error("the queue must go on");
          });
        }
        // Waits at least for what this thread has pushed, so its counter can be read here without
        // a lock.
        queue.Flush();
        EXPECT_EQ(next[pusher], kTasks);
      });
    }
  }
  EXPECT_EQ(total, kPushers * kTasks);
}

// Capitals carry the tag and N is the task that is requeued. The first task is in the engine, so not pending.
TEST(TaskQueue, RequeueFollowsTheChoice) {
  // With "aPqR", 'a' is in the engine and P, q and R are pending. MoveToEnd drops the first match,
  // P, and appends N, which gives "aqRN". ReplaceLast looks at the last pending task alone: R has
  // the tag and is replaced, but after "aPq" the untagged q makes it append. The value 7 is no
  // named choice and acts like ReplaceInPlace.
  const struct {
    KeepChoice choice;
    std::string before, ran;
  } cases[] = {
      {KeepChoice::KeepPending, "aPq", "aPq"},      {KeepChoice::KeepPending, "Aq", "AqN"},
      {KeepChoice::KeepPending, "", "N"},           {KeepChoice::MoveToEnd, "aPqR", "aqRN"},
      {KeepChoice::MoveToEnd, "aqP", "aqN"},        {KeepChoice::MoveToEnd, "Aq", "AqN"},
      {KeepChoice::ReplaceInPlace, "aPqR", "aNqR"}, {KeepChoice::ReplaceInPlace, "Aq", "AqN"},
      {KeepChoice::ReplaceLast, "aPqR", "aPqN"},    {KeepChoice::ReplaceLast, "aPq", "aPqN"},
      {KeepChoice::ReplaceLast, "A", "AN"},         {KeepChoice{7}, "aPq", "aNq"},
  };
  for (const auto& [choice, before, expected] : cases) {
    std::string ran;
    const auto task = [&ran](char letter) {
      return Task([&ran, letter] { ran += letter; }, std::isupper(letter) ? &someTag : nullptr);
    };
    // Without workers nothing runs before Flush, so Requeue meets the whole of before.
    ThreadPool pool(0, RunTask);
    TaskQueue queue(pool);
    for (const char letter : before) queue.Push(task(letter));
    queue.Requeue(task('N'), choice);
    queue.Flush();
    EXPECT_EQ(ran, expected) << "choice " << static_cast<int>(choice) << " after " << before;
    EXPECT_TRUE(queue.IsIdle());
  }
}

TEST(TaskQueue, DestructionRunsWhatAStoppedPoolHasLeft) {
  std::string ran;
  ThreadPool pool(1, RunTask);
  pool.Stop();
  {
    TaskQueue queue(pool);
    queue.Push([&] { ran += 'a'; });
    queue.Push([&] { ran += 'b'; });
    // 'a' is in the engine and 'b' is the last pending task. Neither 'b' nor 'c' has a tag, which
    // counts as a match, so 'c' takes the place of 'b'.
    queue.Requeue([&] { ran += 'c'; }, KeepChoice::ReplaceLast);
    EXPECT_FALSE(queue.IsIdle());
  }
  EXPECT_EQ(ran, "ac");
}

}  // namespace
}  // namespace Parallel
