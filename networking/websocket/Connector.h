#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "networking/Transport.h"

namespace WebSocketServer {

// Lets another thread break off a handshake that gets no answer. It is told the socket's descriptor as soon
// as TCP is connected, and is told nothing before the connector closes that socket again.
using DescriptorWatch = std::function<void(std::optional<int>)>;

// Opens new connections to one endpoint. They live on the connector's I/O context, and must go before it
// does.
template <class Stream>
class Connector {
 public:
  Connector(std::string host, std::uint16_t port) : host_(std::move(host)), port_(port) {}
  virtual ~Connector() = default;

  // Blocks. Logs the reason and returns null when it fails. Thread-safe.
  virtual std::unique_ptr<Stream> Connect(const DescriptorWatch& watch) = 0;

  const std::string& Host() const { return host_; }
  std::uint16_t Port() const { return port_; }
  asio::io_context& IoContext() { return ioContext_; }

 private:
  const std::string host_;
  const std::uint16_t port_;
  asio::io_context ioContext_;
};

class NormalConnector final : public Connector<tcp::socket> {
 public:
  using Connector::Connector;
  std::unique_ptr<tcp::socket> Connect(const DescriptorWatch& watch) override;
};

class SecureConnector final : public Connector<TlsStream> {
 public:
  using Connector::Connector;
  std::unique_ptr<TlsStream> Connect(const DescriptorWatch& watch) override;

 private:
  asio::ssl::context& SslContext();

  std::mutex mutex_;  // guards the making of sslContext_
  std::unique_ptr<asio::ssl::context> sslContext_;
};

}  // namespace WebSocketServer
