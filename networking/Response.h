#pragma once

#include <memory>
#include <sstream>

#include "networking/Status.h"

namespace WebSocketServer {

// The statuses that a client gives of its own when it has no response to show.
inline constexpr int kNotSent = Status::kNotFound;
inline constexpr int kNotRead = Status::kInternalServerError;
inline constexpr int kReadTimedOut = Status::kServiceUnavailable;

struct Response {
  int status = 0;
  std::shared_ptr<std::stringstream> body;  // `std::move(*body).str()` takes the bytes without a copy
};

}  // namespace WebSocketServer
