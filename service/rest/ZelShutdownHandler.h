#pragma once

#include "networking/server/XHRServer.h"

namespace CloudQuorral {

// Answers a POST by asking `server`, which outlives it, to stop.
class ZelShutdownHandler : public WebSocketServer::Handler {
 public:
  explicit ZelShutdownHandler(WebSocketServer::XHRServer& server) : server_(server) {}

  int handlePost(const Request& request, Reply& reply) override;

 private:
  WebSocketServer::XHRServer& server_;
};

}  // namespace CloudQuorral
