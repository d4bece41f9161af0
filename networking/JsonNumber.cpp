#include "networking/JsonNumber.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace WebSocketServer {

std::uint64_t LowBitsOfNumber(const nlohmann::json& value) {
  if (!value.is_number_float()) return value.get<nlohmann::json::number_unsigned_t>();
  const auto number = value.get<double>();
  const auto magnitude = static_cast<std::uint64_t>(std::fmod(std::fabs(number), 0x1p64));
  return number < 0 ? -magnitude : magnitude;
}

std::uint64_t LowBitsOfNumberOrBoolean(const nlohmann::json& value) {
  return value.is_boolean() ? value.get<bool>() : LowBitsOfNumber(value);
}

}  // namespace WebSocketServer
