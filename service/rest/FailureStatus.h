#pragma once

#include <stdexcept>

namespace CloudQuorral {

// The caller may not ask for this.
class Forbidden : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The HTTP status that reports `failure` to the caller; never one of success.
int statusFromException(const std::runtime_error& failure);

}  // namespace CloudQuorral
