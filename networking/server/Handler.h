#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "networking/HeaderMap.h"
#include "networking/server/TargetCodec.h"

namespace WebSocketServer {

// Serves one request. It is made on the server's I/O thread, and then one of its operations runs on the
// server's worker. Each operation returns the HTTP status; an exception is answered with 500. The defaults
// answer 405.
class Handler {
 public:
  struct Request {
    std::string path;  // decoded
    QueryMap query;
    HeaderMap headers;  // of fields with the same name, the first
    std::string body;
    bool localPeer = false;  // the socket says that the caller is on this machine
  };

  struct Reply {
    std::ostream* body = nullptr;
    std::string contentType;  // not sent when empty
  };

  virtual ~Handler() = default;

  virtual int handleGet(const Request& request, Reply& reply);
  virtual int handlePut(const Request& request, Reply& reply);
  virtual int handlePatch(const Request& request, Reply& reply);
  virtual int handlePost(const Request& request, Reply& reply);
  virtual int handleDelete(const Request& request, Reply& reply);
};

// Called once per request, on the server's I/O thread.
using HandlerFactory = std::function<std::shared_ptr<Handler>()>;

// Reports a verb that a handler does not serve, whatever the log levels are, and returns 405.
int logUndefinedMethod(std::string_view verb, const Handler::Request& request);

}  // namespace WebSocketServer
