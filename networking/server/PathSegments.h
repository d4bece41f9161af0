#pragma once

#include <string>
#include <vector>

namespace WebSocketServer {

using PathSegments = std::vector<std::string>;

// The segments behind the leading "/", empty ones included. Throws std::out_of_range for the empty path.
PathSegments splitPath(const std::string& path);

}  // namespace WebSocketServer
