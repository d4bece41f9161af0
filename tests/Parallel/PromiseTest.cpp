/*
 * Checks how a Promise is waited for, how it carries exceptions and when its slots run. The tests
 * use a pool without workers or a single extra thread, so that the outcome does not depend on
 * timing.
 */
#include <gtest/gtest.h>

#include "Parallel/Promise.h"
#include "Parallel/ThreadPool.h"

namespace Parallel {
namespace {

TEST(Promise, AWaiterRunsTasksUntilItIsDoneAndNoLonger) {
  std::string ran;
  // Without workers the tasks run inside Wait. It stops after the second one, so 'b' stays queued,
  // and the second Wait returns without running it.
  ThreadPool pool(0, RunTask);
  Promise<void> promise(&pool);
  pool.Submit([&] { ran += 'a'; });
  pool.Submit([&] { promise.SetValue(); });
  pool.Submit([&] { ran += 'b'; });
  promise.Wait();
  promise.Wait();
  EXPECT_EQ(ran, "a");
}

TEST(Promise, CarriesAnExceptionToAnotherThread) {
  Promise<void> promise;
  std::exception_ptr failure = std::make_exception_ptr(7);
  std::jthread setter([&] { promise.SetException(std::move(failure)); });
  promise.Wait();
  EXPECT_THROW(promise.Rethrow(), int);
  // The join makes it safe to read failure, which the other thread has moved from.
  setter.join();
  EXPECT_FALSE(failure);

  // Takes away the exception but not the completion.
  promise.ClearException();
  EXPECT_NO_THROW(promise.Rethrow());
  EXPECT_TRUE(promise.IsDone());
}

TEST(Promise, SlotsRunAtEveryCompletionAndAtOnceAfterIt) {
  Promise<void> promise;
  int early = 0;
  // Adds 100 if the slot runs before the promise counts as done.
  promise.GetSignal().Connect([&] { early += promise.IsDone() ? 1 : 100; });
  EXPECT_EQ(early, 0);
  promise.SetValue();
  EXPECT_EQ(early, 1);

  int late = 0;
  // A slot connected after completion runs inside Connect, which swallows its exception and keeps
  // the connection. A later SetValue runs both slots and lets the exception out.
  EXPECT_TRUE(promise.GetSignal().Connect([&] { throw ++late; }).connected());
  EXPECT_EQ(late, 1);
  EXPECT_THROW(promise.SetValue(), int);
  EXPECT_EQ(early, 2);

  // A signal without a promise counts as completed: the slot runs at once and resets late from 2
  // to 0.
  CompletionSignal().Connect([&] { late = 0; });
  EXPECT_EQ(late, 0);
}

}  // namespace
}  // namespace Parallel
