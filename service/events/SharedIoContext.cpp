#include "service/events/SharedIoContext.h"

#include <cstdlib>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include "networking/Immortal.h"

namespace CloudQuorral {
namespace {

namespace asio = boost::asio;

struct SharedThread;
SharedThread& Shared();

struct SharedThread {
  asio::thread_pool pool{1};
  asio::io_context ioContext;
  asio::executor_work_guard<asio::io_context::executor_type> workGuard{ioContext.get_executor()};

  SharedThread() {
    asio::post(pool, [this] { ioContext.run(); });
    std::atexit([] { Shared().Stop(); });
  }

  // A running subscription always has a timer pending, so the context would never run out of work.
  void Stop() {
    ioContext.stop();
    if (!pool.get_executor().running_in_this_thread()) pool.join();
  }
};

// It outlasts its thread, for the subscriptions that are destroyed later or never.
SharedThread& Shared() {
  static WebSocketServer::Immortal<SharedThread> shared;
  return *shared;
}

}  // namespace

asio::io_context& SharedIoContext() { return Shared().ioContext; }

}  // namespace CloudQuorral
