/*
 * Accepts connections, reads their requests and decides when the server stops. Each accepted
 * socket becomes a shared connection that goes round a loop of readRequest, onRequestRead and
 * handleRequest until a read fails. Beside it a one-second timer looks at the stop flag and the
 * time-outs, and ends the loop by stopping the I/O context.
 */
#include "networking/server/XHRServer.h"

#include "networking/Log.h"
#include "networking/Timeout.h"
#include "networking/server/TListener.h"
#include "networking/server/XHRServerImpl.h"

namespace WebSocketServer {
namespace {

constexpr std::chrono::seconds kTick{1};

}  // namespace

XHRServer::XHRServer() : impl_(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the complete Impl, which the header only declares.
XHRServer::~XHRServer() = default;

void XHRServer::run(const TOptions& options) { impl_->run(options); }

void XHRServer::addHandler(const std::string& path, HandlerFactory factory) {
  impl_->handlers_.insert_or_assign(path, std::move(factory));
}

void XHRServer::setOnListening(std::function<void()> onListening) {
  impl_->onListening_ = std::move(onListening);
}

std::uint16_t XHRServer::port() const { return impl_->listeningPort_; }

void XHRServer::shutdown() { impl_->stopRequested_ = true; }

void XHRServer::Impl::run(const TOptions& options) {
  startTimer(options);
  TListener listener(ioContext_, options.port.value_or(""), options.ipv6);
  listener.run([this](std::unique_ptr<tcp::socket> socket) { onConnection(std::move(socket)); },
               [&] { onStarted(listener.port()); });
}

void XHRServer::Impl::onStarted(std::uint16_t port) {
  listeningPort_ = port;
  if (onListening_) onListening_();
}

void XHRServer::Impl::onConnection(std::unique_ptr<tcp::socket> socket) {
  lastActivity_ = Clock::now();
  Log(kServerTag, kLogProgress, "Accept ", [&] { return socket->local_endpoint().port(); });
  readRequest(std::make_shared<HTTPSocket>(std::move(socket)));
}

void XHRServer::Impl::readRequest(const Connection& connection) {
  // The callback's copy of the connection keeps the socket alive during the read. When
  // onRequestRead returns without another read, that reference is gone.
  connection->read([this, connection](error_code error) { onRequestRead(error, connection); });
}

void XHRServer::Impl::onRequestRead(error_code error, const Connection& connection) {
  lastActivity_ = Clock::now();
  if (error == http::error::end_of_stream) return;
  if (error) return Log(kServerTag, kLogProgress, "async_read failed : ", error.message());
  handleRequest(connection);
  readRequest(connection);
}

void XHRServer::Impl::startTimer(const TOptions& options) {
  armTick();
  if (options.idleTimeout) idleTimeout_ = TimeoutOf<std::chrono::seconds>(*options.idleTimeout);
  if (options.startTimeout) startTimeout_ = TimeoutOf<std::chrono::seconds>(*options.startTimeout);
}

void XHRServer::Impl::armTick() {
  timer_.expires_after(kTick);
  timer_.async_wait([this](error_code aborted) {
    if (!aborted) onTimer();
  });
}

// The flush must come before the stop, so that queued requests are still answered. Without a first
// request there is no queue to flush.
void XHRServer::Impl::onTimer() {
  if (!stopRequested_ && !hasTimedOut(Clock::now())) return armTick();
  if (queue_) queue_->Flush();
  Log(kServerTag, kLogProgress, "shutdown");
  ioContext_.stop();
}

// Until the first connection only the start time-out counts, afterwards only the idle one. The
// start deadline is set on the first tick: with a startTimeout of 5 it lies about six seconds
// after run began.
bool XHRServer::Impl::hasTimedOut(Clock::time_point now) {
  if (lastActivity_) return idleTimeout_ && *idleTimeout_ < now - *lastActivity_;
  if (startDeadline_) return *startDeadline_ < now;
  if (startTimeout_) startDeadline_ = now + *startTimeout_;
  return false;
}

}  // namespace WebSocketServer
