/*
 * Checks the order, wake-up, manual running and restarting of a ThreadPool. Results are gathered
 * in objects declared before the pool, so that they outlive its workers.
 */
#include <latch>

#include <gtest/gtest.h>

#include "Parallel/ThreadPool.h"
#include "tests/support/Waiting.h"

namespace Parallel {
namespace {

TEST(ThreadPool, OneWorkerKeepsTheOrderAndSurvivesExceptions) {
  Testing::Inbox<int> ran;
  ThreadPool pool(1, RunTask);
  for (int i = 0; i < 100; ++i) {
    pool.Submit([&ran, i] {
      ran.Put(i);
      // The worker must survive this and go on with the next number.
      throw i;
    });
  }
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ran.Take(), i);
}

TEST(ThreadPool, AListWakesEveryWorker) {
  // Four workers and the test's own thread. Each task holds its worker until all five have
  // arrived, so the test would hang if one worker stayed asleep.
  std::latch together(5);
  ThreadPool pool(4, RunTask);
  TaskList list;
  for (std::uint64_t i = 0; i < pool.ThreadCount(); ++i) list.PushBack([&] { together.arrive_and_wait(); });
  pool.ScheduleListIfAny(list);
  EXPECT_TRUE(list.IsEmpty());
  together.arrive_and_wait();
}

TEST(ThreadPool, WithoutWorkersTasksRunOnlyThroughRunOne) {
  std::string ran;
  {
    ThreadPool pool(0, RunTask);
    EXPECT_FALSE(pool.RunOne());
    TaskList list;
    for (const char letter : {'a', 'b', 'c'}) list.PushBack([&ran, letter] { ran += letter; });
    // Hands over 'a' alone, which is why the second RunOne below finds nothing.
    pool.ScheduleFrontIfAny(list);
    EXPECT_TRUE(pool.RunOne());
    EXPECT_FALSE(pool.RunOne());
    // The qualified name calls the base class's version. It hands over 'b' and 'c'; 'c' is never
    // run and goes away with the pool.
    pool.TaskEngine::ScheduleList(list);
    EXPECT_TRUE(pool.RunOne());
  }
  EXPECT_EQ(ran, "ab");
}

TEST(ThreadPool, AStoppedPoolKeepsItsTasksForTheNextStart) {
  Testing::Inbox<char> ran;
  ThreadPool pool(2, RunTask);
  pool.Start();
  pool.Stop();
  // A second Stop must do no harm, nor a Start before it on a pool already running.
  pool.Stop();
  pool.Submit([&] { ran.Put('a'); });
  pool.Submit([&] { ran.Put('b'); });
  // Runs 'a' on this thread, while 'b' waits for the workers of the next Start.
  EXPECT_TRUE(pool.RunOne());
  EXPECT_EQ(ran.Take(), 'a');
  EXPECT_TRUE(ran.IsEmpty());
  pool.Start();
  EXPECT_EQ(ran.Take(), 'b');
}

}  // namespace
}  // namespace Parallel
