#include "networking/client/ClientRuntime.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>

#include "networking/Immortal.h"
#include "networking/Log.h"
#include "networking/client/ConnectionPool.h"

namespace WebSocketServer {
namespace {

constexpr std::chrono::seconds kIdleTimeout{20};

void ClientWorkerThread(asio::io_context& ioContext) {
  Log(kHTTPClientTag, kLogProgress, "start workerthread");
  ioContext.run();
  Log(kHTTPClientTag, kLogProgress, "exit workerthread");
}

class Runtime {
 public:
  asio::io_context& IoContext() { return *ioContext_; }
  ConnectionPool& Pool() { return *pool_; }

  // Every exchange under way shares the pool, so the pool goes with the last of them.
  ~Runtime() {
    pool_.reset();
    workGuard_.reset();
    if (worker_.get_id() == std::this_thread::get_id()) {
      worker_.detach();  // a callback is ending the process, or the runtime
    } else {
      worker_.join();
    }
  }

 private:
  const std::shared_ptr<asio::io_context> ioContext_ = std::make_shared<asio::io_context>();
  asio::executor_work_guard<asio::io_context::executor_type> workGuard_{ioContext_->get_executor()};
  std::shared_ptr<ConnectionPool> pool_ =
      std::make_shared<ConnectionPool>(*ioContext_, kIdleTimeout, kPoolTag);
  std::thread worker_{[ioContext = ioContext_] { ClientWorkerThread(*ioContext); }};
};

struct RuntimeHolder {
  std::mutex mutex;  // guards the two below; taken before the pool's locks
  std::unique_ptr<Runtime> runtime;
  bool shutDown = false;
};

RuntimeHolder& Holder() {
  static Immortal<RuntimeHolder> holder;
  return *holder;
}

}  // namespace

void StartClientRuntime() {
  RuntimeHolder& holder = Holder();
  const std::lock_guard lock(holder.mutex);
  if (holder.runtime || holder.shutDown) return;
  InitializeTls();
  holder.runtime = std::make_unique<Runtime>();
  std::atexit(ShutdownClientRuntime);
}

void WithConnectionPool(const std::function<void(ConnectionPool&)>& use) {
  RuntimeHolder& holder = Holder();
  const std::lock_guard lock(holder.mutex);
  if (!holder.runtime) throw std::runtime_error("The HTTP client has been shut down");
  use(holder.runtime->Pool());
}

asio::io_context* ClientIoContext() {
  RuntimeHolder& holder = Holder();
  const std::lock_guard lock(holder.mutex);
  return holder.runtime ? &holder.runtime->IoContext() : nullptr;
}

void ShutdownClientRuntime() {
  std::unique_ptr<Runtime> ending;  // goes after the lock, which callbacks may need
  RuntimeHolder& holder = Holder();
  const std::lock_guard lock(holder.mutex);
  holder.shutDown = true;
  ending = std::move(holder.runtime);
}

}  // namespace WebSocketServer
