#pragma once

#include <cstdint>
#include <string>

#include "networking/Address.h"

namespace CloudQuorral {

inline constexpr std::int32_t kHttpsPort = 443;

// Where one service of the cloud is reached.
struct ZelAddress {
  std::string host;
  std::int32_t port = kHttpsPort;  // only the low 16 bits count
  bool useSSL = true;

  WebSocketServer::Address ToAddress() const { return {host, static_cast<std::uint16_t>(port), useSSL}; }

  // The value of an Origin field, which never has the port.
  std::string Origin() const { return (useSSL ? "https://" : "http://") + host; }
};

}  // namespace CloudQuorral
