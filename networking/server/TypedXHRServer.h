#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "networking/server/TypedHandler.h"
#include "networking/server/XHRServer.h"

namespace WebSocketServer {

enum class VerbKey { Get = 0, Put = 1, Post = 2, Delete = 3 };

// A path with the functions that serve it and the paths below it. Routes compare by their segments alone.
template <class Value>
struct TypedRoute {
  using Functions = std::map<VerbKey, typename TypedHandler<Value>::Function>;

  PathSegments segments;
  Functions functions;

  bool operator<(const TypedRoute& other) const { return segments < other.segments; }
};

template <class Value>
std::string routePath(const TypedRoute<Value>& route) {
  std::string path;
  for (const std::string& segment : route.segments) path.append("/").append(segment);
  return path;
}

// An XHRServer whose routes are plain functions. They run on the server's worker, one at a time.
template <class Value, class ValueStreamer = Streamer<Value>>
class TypedXHRServer : public XHRServer {
 public:
  using Routes = std::set<TypedRoute<Value>>;

  explicit TypedXHRServer(Routes routes) : routes_(std::move(routes)) {}

  // A route replaces a handler that was added for the same path.
  void run(const TOptions& options) override {
    for (const TypedRoute<Value>& route : routes_) {
      addHandler(routePath(route), [functions = route.functions] { return makeHandler(functions); });
    }
    XHRServer::run(options);
  }

 private:
  using RouteHandler = TypedHandler<Value, ValueStreamer>;

  static std::shared_ptr<Handler> makeHandler(const typename TypedRoute<Value>::Functions& functions) {
    const auto functionFor = [&](VerbKey verb) {
      const auto entry = functions.find(verb);
      return entry == functions.end() ? typename RouteHandler::Function() : entry->second;
    };
    return std::make_shared<RouteHandler>(functionFor(VerbKey::Get), functionFor(VerbKey::Put),
                                          functionFor(VerbKey::Post), functionFor(VerbKey::Delete));
  }

  const Routes routes_;
};

}  // namespace WebSocketServer
