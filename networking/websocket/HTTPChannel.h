#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "networking/ClientMessages.h"
#include "networking/websocket/ClientImpl.h"
#include "networking/websocket/Connector.h"

namespace WebSocketServer {

// A Client's blocking HTTP requests. They share one connection for as long as it stays good, and none is ever
// sent twice. For one thread at a time. The connector and the headers must outlive the channel.
template <class Stream>
class HTTPChannel {
 public:
  using BodySink = Client::Impl::BodySink;

  HTTPChannel(Connector<Stream>& connector, const HeaderMap& headers)
      : connector_(connector), headers_(headers) {}

  int Request(http::verb verb, const std::string& target, const std::string& body, TMediaType type,
              const BodySink& out);
  int RequestStream(http::verb verb, const std::string& target, std::istream& body, const BodySink& out);

 private:
  struct Limits {
    std::uint32_t header;
    std::uint64_t body;
  };

  ClientRequest StartRequest(http::verb verb, const std::string& target, TMediaType type) const;

  // An exchange owns the connection, and only one that ends well puts it back.
  std::unique_ptr<Stream> TakeConnection();
  std::optional<http::response<ResponseBody>> ReadResponse(std::unique_ptr<Stream> stream, Limits limits);

  Connector<Stream>& connector_;
  const HeaderMap& headers_;
  std::unique_ptr<Stream> httpStream_;  // between two exchanges, if there is one to keep
};

extern template class HTTPChannel<tcp::socket>;
extern template class HTTPChannel<TlsStream>;

}  // namespace WebSocketServer
