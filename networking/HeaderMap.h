#pragma once

#include <map>
#include <string>

namespace WebSocketServer {

// Header fields by name. Names are kept, and compared, as they were given.
using HeaderMap = std::map<std::string, std::string>;

}  // namespace WebSocketServer
