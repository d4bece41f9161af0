#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

namespace WebSocketServer {

// The low 64 bits of a JSON number, cut toward zero; cast the result to keep fewer. Unlike the JSON library's
// own conversions it is defined for numbers of any size. Anything else raises that library's type error.
std::uint64_t LowBitsOfNumber(const nlohmann::json& value);

// The same, but a boolean counts as 0 or 1.
std::uint64_t LowBitsOfNumberOrBoolean(const nlohmann::json& value);

}  // namespace WebSocketServer
