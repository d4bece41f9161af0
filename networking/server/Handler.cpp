#include "networking/server/Handler.h"

#include <iostream>

#include "networking/Status.h"

namespace WebSocketServer {

int Handler::handleGet(const Request& request, Reply&) { return logUndefinedMethod("GET", request); }
int Handler::handlePut(const Request& request, Reply&) { return logUndefinedMethod("PUT", request); }
int Handler::handlePatch(const Request& request, Reply&) { return logUndefinedMethod("PATCH", request); }
int Handler::handlePost(const Request& request, Reply&) { return logUndefinedMethod("POST", request); }
int Handler::handleDelete(const Request& request, Reply&) { return logUndefinedMethod("DELETE", request); }

int logUndefinedMethod(std::string_view verb, const Handler::Request& request) {
  std::clog << "Undefined method " << verb << " " << request.path << std::endl;
  return Status::kMethodNotAllowed;
}

}  // namespace WebSocketServer
