#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/Connection.h"

namespace Testing {

// A server that answers on its own, with a thread for each connection, and remembers what it was asked.
class HTTPPeer {
 public:
  // Returns the bytes to send. When they are none, or hold "Connection: close", the connection then ends. It
  // is called for one request at a time.
  using Responder = std::function<std::string(const HTTPRequest&)>;

  HTTPPeer(Security security, std::uint16_t port, Responder responder);
  ~HTTPPeer();

  std::uint16_t Port() const { return port_; }

  // The requests that have come since the last call, in order.
  std::vector<HTTPRequest> TakeRequests();

 private:
  void AcceptAll();
  void Serve(Connection connection);
  std::string Answer(HTTPRequest request);

  Listener listener_;
  const std::uint16_t port_;
  const Responder responder_;

  std::mutex mutex_;  // guards requests_ and the calls of responder_
  std::vector<HTTPRequest> requests_;

  std::thread acceptor_;
};

}  // namespace Testing
