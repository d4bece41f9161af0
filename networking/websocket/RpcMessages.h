#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include <nlohmann/json_fwd.hpp>

// The formats of received messages. Each function throws a std::exception for malformed input.
namespace WebSocketServer {

// Copying and writing a JSON value recurse, so a peer must not choose the depth freely.
inline constexpr int kDeepestMessage = 1'000;

nlohmann::json ParseJsonMessage(std::string_view message);

// A binary message: the key and the name, each behind one byte that gives its length, and then the payload.
struct Envelope {
  std::string_view key;
  std::string_view name;
  std::string_view payload;
};

Envelope ParseEnvelope(std::string_view message);

using AttachmentKey = std::pair<std::uint64_t, std::uint64_t>;  // id and part

// "7.2" is part 2 of 7, and "7" is part 0.
AttachmentKey ParseAttachmentKey(std::string_view key);

}  // namespace WebSocketServer
