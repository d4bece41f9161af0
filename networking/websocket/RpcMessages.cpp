#include "networking/websocket/RpcMessages.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace WebSocketServer {
namespace {

// Recurses no deeper than `levels` itself.
bool IsDeeperThan(const nlohmann::json& value, int levels) {
  if (!value.is_structured()) return false;
  return levels == 0 || std::any_of(value.begin(), value.end(),
                                    [=](const auto& child) { return IsDeeperThan(child, levels - 1); });
}

std::string_view TakeCountedText(std::string_view& message) {
  const std::size_t length = message.empty() ? 0 : static_cast<unsigned char>(message.front());
  if (message.size() <= length) throw std::runtime_error("the attachment ends inside its envelope");
  const std::string_view text = message.substr(1, length);
  message.remove_prefix(1 + length);
  return text;
}

}  // namespace

nlohmann::json ParseJsonMessage(std::string_view message) {
  nlohmann::json value = nlohmann::json::parse(message);
  if (IsDeeperThan(value, kDeepestMessage)) throw std::runtime_error("the message is nested too deeply");
  return value;
}

Envelope ParseEnvelope(std::string_view message) {
  const std::string_view key = TakeCountedText(message);
  const std::string_view name = TakeCountedText(message);
  return {key, name, message};
}

AttachmentKey ParseAttachmentKey(std::string_view key) {
  std::size_t end = 0;
  const int id = std::stoi(std::string(key), &end);
  const int part = key.substr(end).starts_with('.') ? std::stoi(std::string(key.substr(end + 1))) : 0;
  return {id, part};
}

}  // namespace WebSocketServer
