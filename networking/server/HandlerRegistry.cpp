#include "networking/server/HandlerRegistry.h"

namespace WebSocketServer {

std::shared_ptr<Handler> findHandler(const HandlerRegistry& handlers, std::string_view path) {
  for (;;) {
    if (const auto entry = handlers.find(path); entry != handlers.end()) return entry->second();
    if (path.empty()) return nullptr;
    const std::size_t slash = path.rfind('/');
    path = path.substr(0, slash == std::string_view::npos ? 0 : slash);
  }
}

}  // namespace WebSocketServer
