#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace WebSocketServer {

// A time-out of a century is as good as a longer one, and cannot overflow a clock's nanoseconds.
template <class Duration>
constexpr Duration TimeoutOf(std::int64_t count) {
  constexpr Duration kLongest = std::chrono::years(100);
  return std::clamp(Duration(count), -kLongest, kLongest);
}

}  // namespace WebSocketServer
