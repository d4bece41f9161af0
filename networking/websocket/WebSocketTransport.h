#pragma once

#include <memory>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/role.hpp>

#include "networking/Transport.h"

namespace WebSocketServer {

// The connection under a WebSocket. It differs from the bare stream in two ways:
// - Every write blocks until it is done. Messages are written that way, and must not run into a pong that the
//   pending read has only half written.
// - After the closing handshake it does not wait for the peer to hang up.
template <class Stream>
class WebSocketTransport {
 public:
  using executor_type = typename Stream::executor_type;

  explicit WebSocketTransport(std::unique_ptr<Stream> stream) : stream_(std::move(stream)) {}

  executor_type get_executor() { return stream_->get_executor(); }
  Stream& next_layer() { return *stream_; }

  template <class Buffers, class... ErrorCode>
  std::size_t read_some(const Buffers& buffers, ErrorCode&... error) {
    return stream_->read_some(buffers, error...);
  }

  template <class Buffers, class... ErrorCode>
  std::size_t write_some(const Buffers& buffers, ErrorCode&... error) {
    return stream_->write_some(buffers, error...);
  }

  template <class Buffers, class Handler>
  void async_read_some(const Buffers& buffers, Handler&& handler) {
    stream_->async_read_some(buffers, std::forward<Handler>(handler));
  }

  template <class Buffers, class Handler>
  void async_write_some(const Buffers& buffers, Handler&& handler) {
    error_code error;
    const std::size_t size = asio::write(*stream_, buffers, error);
    Complete(std::forward<Handler>(handler), error, size);
  }

  template <class Handler>
  friend void async_teardown(boost::beast::role_type, WebSocketTransport& transport, Handler&& handler) {
    ShutDown(*transport.stream_);
    transport.Complete(std::forward<Handler>(handler), error_code());
  }

 private:
  template <class Handler, class... Results>
  void Complete(Handler&& handler, Results... results) {
    asio::post(get_executor(), boost::beast::bind_front_handler(std::forward<Handler>(handler), results...));
  }

  const std::unique_ptr<Stream> stream_;
};

}  // namespace WebSocketServer
