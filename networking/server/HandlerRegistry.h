#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "networking/server/Handler.h"

namespace WebSocketServer {

using HandlerRegistry = std::map<std::string, HandlerFactory, std::less<>>;

// A new handler from the factory of `path`, or else of its longest prefix that ends before a "/", or else of
// the empty path. Null when none of them is registered.
std::shared_ptr<Handler> findHandler(const HandlerRegistry& handlers, std::string_view path);

}  // namespace WebSocketServer
