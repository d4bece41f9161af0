#include "Parallel/Promise.h"

#include <utility>

namespace Parallel {

bool PromiseBase::IsDone() const {
  const std::lock_guard lock(mutex_);
  return done_;
}

void PromiseBase::Wait() {
  while (!IsDone() && engine_ && engine_->RunOne()) {
  }
  std::unique_lock lock(mutex_);
  becameDone_.wait(lock, [this] { return done_; });
}

void PromiseBase::SetValue() {
  {
    const std::lock_guard lock(mutex_);
    done_ = true;
    becameDone_.notify_all();
  }
  Fire();
}

void PromiseBase::SetException() { SetException(std::current_exception()); }

void PromiseBase::SetException(std::exception_ptr&& exception) {
  {
    const std::lock_guard lock(mutex_);
    exception_ = std::exchange(exception, nullptr);
  }
  SetValue();
}

void PromiseBase::ClearException() {
  const std::lock_guard lock(mutex_);
  exception_ = nullptr;
}

void PromiseBase::Rethrow() const {
  const std::lock_guard lock(mutex_);
  if (exception_) std::rethrow_exception(exception_);
}

}  // namespace Parallel
