/*
 * Ties a server's run to a scope, so that a test can talk to it over real connections. The
 * constructor returns once the server reports that it listens, which makes its port ready for
 * Connect.
 */
#pragma once

#include <future>

#include "networking/server/XHRServer.h"
#include "tests/support/Connection.h"
#include "tests/support/Waiting.h"

namespace Testing {

// Runs `server` on a thread of its own, and stops it at the end.
class RunningServer {
 public:
  explicit RunningServer(WebSocketServer::XHRServer& server,
                         WebSocketServer::XHRServer::TOptions options = {})
      : server_(server) {
    server.setOnListening([this] { listening_.Put(true); });
    run_ = std::async(std::launch::async, [&server, options] { server.run(options); });
    listening_.Take();
  }

  ~RunningServer() { server_.shutdown(); }

  Connection Connect() { return Connection::To(server_.port()); }
  // Waits up to kPatience for run to return, without asking the server to stop.
  bool Stops() { return run_.wait_for(kPatience) == std::future_status::ready; }

 private:
  WebSocketServer::XHRServer& server_;
  Inbox<bool> listening_;
  // Declared last so that it is destroyed first: the future of std::async blocks until run has
  // returned, and until then the callback may still use listening_.
  std::future<void> run_;
};

}  // namespace Testing
