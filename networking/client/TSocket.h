#pragma once

#include <memory>
#include <string>

#include "networking/ReadMessage.h"
#include "networking/Transport.h"

namespace WebSocketServer {

// One connection of the pool, plain or TLS. Whoever has it from the pool is its only user. Destroying it
// closes the socket without a TLS goodbye.
class TSocket {
 public:
  // Call one of these two first.
  void CreateSocket(asio::io_context& ioContext) { plain_ = std::make_unique<tcp::socket>(ioContext); }
  void CreateSSLStream(asio::io_context& ioContext, asio::ssl::context& tlsContext, const std::string& host) {
    secure_ = MakeTlsStream(ioContext, tlsContext, host);
  }

  // Null for a plain connection.
  TlsStream* Secure() { return secure_.get(); }

  tcp::socket& Socket() { return secure_ ? SocketOf(*secure_) : *plain_; }

  // Empty between two exchanges. It stays with the connection so that no exchange has to allocate one.
  beast::flat_buffer& ReadBuffer() { return readBuffer_; }

  // Calls `use` with the stream to read and write, of whichever kind it is.
  template <class Use>
  auto WithStream(Use use) {
    return secure_ ? use(*secure_) : use(*plain_);
  }

  bool IsReusable() {
    return WithStream([](auto& stream) { return IsQuiet(stream); });
  }

  void Shutdown() {
    WithStream([](auto& stream) { ShutDown(stream); });
  }

 private:
  std::unique_ptr<tcp::socket> plain_;
  std::unique_ptr<TlsStream> secure_;
  beast::flat_buffer readBuffer_ = MakeReadBuffer();
};

}  // namespace WebSocketServer
