#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace CloudQuorral {

// Lets an object hand out callbacks that may outlive it: they do nothing once it has closed the gate.
// Thread-safe.
class CallbackGate {
 public:
  template <class Callback>
  auto Guard(Callback callback) const {
    return [state = state_, callback = std::move(callback)](const auto&... arguments) {
      const std::lock_guard lock(state->mutex);
      if (state->open) callback(arguments...);
    };
  }

  // Waits for a callback that is running on another thread, so hold no lock that one might need. A callback
  // may close its own gate.
  void Close() {
    const std::lock_guard lock(state_->mutex);
    state_->open = false;
  }

 private:
  struct State {
    std::recursive_mutex mutex;  // guards open; held while a callback runs
    bool open = true;
  };

  const std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace CloudQuorral
