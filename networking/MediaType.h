#pragma once

namespace WebSocketServer {

// Chooses the Content-Type of a body.
enum class TMediaType { Any = 0, Json = 1, Binary = 2 };

// Null for a value outside the enumeration.
constexpr const char* ContentTypeOf(TMediaType type) {
  switch (type) {
    case TMediaType::Any:
      return "*/*";
    case TMediaType::Json:
      return "application/json";
    case TMediaType::Binary:
      return "binary/octet-stream";
  }
  return nullptr;
}

}  // namespace WebSocketServer
