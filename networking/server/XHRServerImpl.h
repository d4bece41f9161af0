#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

#include <boost/asio/steady_timer.hpp>

#include "Parallel/TaskQueue.h"
#include "Parallel/ThreadPool.h"
#include "networking/server/HTTPSocket.h"
#include "networking/server/HandlerRegistry.h"
#include "networking/server/XHRServer.h"

namespace WebSocketServer {

// Connections and the stop are in XHRServer.cpp, the way from a request to its response in
// RequestDispatch.cpp. All of it runs on the I/O thread, but for handleRequestTask and the two atomics.
class XHRServer::Impl {
 public:
  void run(const TOptions& options);

 private:
  friend class XHRServer;
  using Clock = std::chrono::steady_clock;
  using Connection = std::shared_ptr<HTTPSocket>;

  void onStarted(std::uint16_t port);
  void onConnection(std::unique_ptr<tcp::socket> socket);
  void readRequest(const Connection& connection);
  void onRequestRead(error_code error, const Connection& connection);

  void handleRequest(const Connection& connection);
  void queueTask(Parallel::Task task);
  static void handleRequestTask(http::verb verb, const Handler::Request& request, Handler& handler,
                                HTTPSocket& connection);

  void startTimer(const TOptions& options);
  void armTick();
  void onTimer();
  bool hasTimedOut(Clock::time_point now);

  // The order matters at the end: the queue needs the pool, and their tasks hold sockets of the I/O context.
  asio::io_context ioContext_;
  HandlerRegistry handlers_;
  std::function<void()> onListening_;
  std::atomic<std::uint16_t> listeningPort_ = 0;
  std::unique_ptr<Parallel::ThreadPool> pool_;  // made for the first request, like queue_
  std::unique_ptr<Parallel::TaskQueue> queue_;

  asio::steady_timer timer_{ioContext_};
  std::optional<Clock::time_point> lastActivity_;  // unset until the first connection
  std::optional<Clock::time_point> startDeadline_;
  std::optional<std::chrono::seconds> idleTimeout_;
  std::optional<std::chrono::seconds> startTimeout_;
  std::atomic<bool> stopRequested_ = false;
};

}  // namespace WebSocketServer
