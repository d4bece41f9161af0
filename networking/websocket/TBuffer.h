#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace WebSocketServer {

// A binary attachment that a WebSocket peer has sent.
struct TBuffer {
  std::string name;
  std::vector<std::uint8_t> data;
};

}  // namespace WebSocketServer
