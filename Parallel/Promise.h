#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>

#include "Parallel/CompletionSignal.h"
#include "Parallel/TaskEngine.h"

namespace Parallel {

// The state of a piece of work that runs as a task: done or not, and perhaps an exception. Thread-safe.
class PromiseBase {
 public:
  // Waiting threads help `engine`, which must outlive their wait.
  explicit PromiseBase(TaskEngine* engine = nullptr) : engine_(engine) {}

  bool IsDone() const;

  // Runs tasks of the engine until the promise is done, and blocks once the engine has none to give.
  void Wait();

  // These three make the promise done and then fire the signal, every time. A slot's exception passes on.
  void SetValue();
  void SetException();                                // stores the exception being handled
  void SetException(std::exception_ptr&& exception);  // leaves `exception` null

  void ClearException();
  void Fire() { signal_.Fire(); }

  // Throws the stored exception, if there is one.
  void Rethrow() const;

  CompletionSignal& GetSignal() { return signal_; }

 private:
  CompletionSignal signal_{this};  // never fired under mutex_, so slots may use the promise
  TaskEngine* const engine_;

  mutable std::mutex mutex_;  // guards the two below
  bool done_ = false;
  std::exception_ptr exception_;
  std::condition_variable becameDone_;
};

template <class Result>
class Promise;

template <>
class Promise<void> : public PromiseBase {
 public:
  using PromiseBase::PromiseBase;
  virtual ~Promise() = default;
};

}  // namespace Parallel
