#pragma once

#include <cstdint>
#include <string>

namespace WebSocketServer {

struct Address {
  std::string host;  // a name or an IP address, without scheme, port or path
  std::uint16_t port = 0;
  bool secure = false;  // TLS, with the certificate verified against the host
};

}  // namespace WebSocketServer
