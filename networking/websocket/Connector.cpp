#include "networking/websocket/Connector.h"

#include <boost/asio/connect.hpp>

#include "networking/Log.h"

namespace WebSocketServer {
namespace {

void ConnectSocket(tcp::socket& socket, const std::string& host, std::uint16_t port) {
  tcp::resolver resolver(socket.get_executor());
  asio::connect(socket, resolver.resolve(host, std::to_string(port), tcp::resolver::address_configured));
  DisableNagle(socket);
}

}  // namespace

std::unique_ptr<tcp::socket> NormalConnector::Connect(const DescriptorWatch& watch) {
  try {
    auto socket = std::make_unique<tcp::socket>(IoContext());
    ConnectSocket(*socket, Host(), Port());
    Log(kWebSocketTag, kLogProgress, "Connect ", Host(), " @ ", Port());
    watch(socket->native_handle());
    return socket;
  } catch (const boost::system::system_error& failure) {
    Log(kWebSocketTag, kLogExchanges, "FAILED Connect ", Host(), " @ ", Port(), " : ",
        failure.code().message());
    return nullptr;
  }
}

std::unique_ptr<TlsStream> SecureConnector::Connect(const DescriptorWatch& watch) {
  Log(kWebSocketTag, kLogProgress, "Connect ", Host(), " @ https");
  std::unique_ptr<TlsStream> stream;
  try {
    stream = MakeTlsStream(IoContext(), SslContext(), Host());
    ConnectSocket(SocketOf(*stream), Host(), Port());
    watch(SocketOf(*stream).native_handle());
    stream->handshake(TlsStream::client);
    Log(kWebSocketTag, kLogProgress, "SSL handshake OK");
    return stream;
  } catch (const std::runtime_error& failure) {
    watch(std::nullopt);
    Log(kWebSocketTag, kLogFailures, "Could not connect ", Host(), " : ", failure.what());
    return nullptr;
  }
}

asio::ssl::context& SecureConnector::SslContext() {
  const std::lock_guard lock(mutex_);
  if (!sslContext_) sslContext_ = MakeTlsContext();
  return *sslContext_;
}

}  // namespace WebSocketServer
