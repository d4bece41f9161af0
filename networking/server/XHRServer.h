#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "networking/server/Handler.h"

namespace WebSocketServer {

// An HTTP/1.1 server. The thread that calls run does all the accepting and reading; one worker thread runs
// the handlers, one request at a time in the order of arrival, and writes their responses. The server never
// closes a connection after a response, and drops one without a response when its request is malformed or has
// more than 8 KiB of header or 1 MiB of body.
class XHRServer {
 public:
  struct TOptions {
    std::optional<std::string> port;  // "9002" or a range, "9002-9005"; unset or "0" for any free port
    std::optional<std::int64_t>
        idleTimeout;  // stop after this many quiet seconds, once someone has connected
    std::optional<std::int64_t> startTimeout;  // stop when nobody connects within this many seconds
    bool ipv6 = false;                         // listen on [::] in place of 0.0.0.0
  };

  XHRServer();

  // Closes the connections that are still open.
  virtual ~XHRServer();

  // Serves until shutdown or a time-out, then answers the queued requests and returns. Throws when it cannot
  // listen, and passes on what a handler factory throws. A server runs once.
  virtual void run(const TOptions& options);

  // Before run. The factory serves `path` and the paths below it, and replaces an earlier one for that path.
  // The factory of "" serves whatever no other does.
  void addHandler(const std::string& path, HandlerFactory factory);

  // Before run. The callback runs inside run, once every port listens.
  void setOnListening(std::function<void()> onListening);

  // Any thread. A port that the server listens on; 0 until it does.
  std::uint16_t port() const;

  // Any thread. Returns at once; the server sees it within a second.
  void shutdown();

 private:
  class Impl;
  const std::unique_ptr<Impl> impl_;
};

}  // namespace WebSocketServer
