#include "networking/WireSafety.h"

#include <algorithm>
#include <stdexcept>

namespace WebSocketServer {
namespace {

bool IsControl(unsigned char byte) { return byte < ' ' || byte == '\x7F'; }

bool IsSafeValue(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char byte) { return byte != '\t' && IsControl(byte); });
}

}  // namespace

bool HasControlCharacter(std::string_view text) { return std::any_of(text.begin(), text.end(), IsControl); }

bool IsSafeTarget(std::string_view target) {
  return !HasControlCharacter(target) && target.find(' ') == std::string_view::npos;
}

void RequireSafeRequest(std::string_view host, std::string_view target, const HeaderMap& headers) {
  if (HasControlCharacter(host)) throw std::invalid_argument("control character in the host");
  if (!IsSafeTarget(target)) throw std::invalid_argument("blank or control character in the request target");
  for (const auto& [name, value] : headers) {
    if (HasControlCharacter(name) || !IsSafeValue(value)) {
      throw std::invalid_argument("control character in a header field");
    }
  }
}

}  // namespace WebSocketServer
