#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace CloudQuorral {

struct EventTiming {
  std::chrono::milliseconds keepAlive = std::chrono::seconds(30);
  std::chrono::milliseconds check = std::chrono::seconds(10);  // between two looks at the watched connection
  std::chrono::milliseconds backOffUnit = std::chrono::seconds(1);
};

// How many back-off units to wait before the next connect, after a wait of `delay` before the last one.
constexpr std::int64_t NextRestartDelay(std::int64_t delay, bool connectFailed) {
  constexpr std::int64_t kLongestDelay = 300;
  return connectFailed ? std::min(2 * delay, kLongestDelay) : 1;
}

}  // namespace CloudQuorral
