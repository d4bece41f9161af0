#pragma once

#include <string_view>

#include "networking/HeaderMap.h"

// Keeps texts that could forge header fields, or whole requests, off the wire.
namespace WebSocketServer {

bool HasControlCharacter(std::string_view text);

// Whether `target` has neither a blank nor a control character.
bool IsSafeTarget(std::string_view target);

// Throws std::invalid_argument for an unsafe target and for a control character in the host or in a field, a
// tab in a value aside. The message repeats none of the texts, since they may be secrets.
void RequireSafeRequest(std::string_view host, std::string_view target, const HeaderMap& headers);

}  // namespace WebSocketServer
