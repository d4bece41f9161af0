#pragma once

#include <utility>

#include <boost/asio/io_context.hpp>

namespace CloudQuorral {

// Runs the timers and the error callbacks of all subscriptions, one at a time, on one thread. The first call
// starts that thread, and exit stops it, whatever is still pending. Thread-safe.
boost::asio::io_context& SharedIoContext();

}  // namespace CloudQuorral
