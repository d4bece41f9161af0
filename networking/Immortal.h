#pragma once

#include <utility>

namespace WebSocketServer {

// Holds a static object that is never destroyed, for state that other threads may still use while the process
// exits.
template <class T>
class Immortal {
 public:
  template <class... Arguments>
  explicit Immortal(Arguments&&... arguments) : value_(std::forward<Arguments>(arguments)...) {}
  ~Immortal() {}

  T& operator*() { return value_; }
  T* operator->() { return &value_; }

 private:
  union {
    T value_;
  };
};

}  // namespace WebSocketServer
