/*
 * One thread accepts connections and starts another to serve each. The destructor shuts the
 * listener down, which makes Accept throw; the accepting thread then interrupts the open
 * connections and joins their threads before it ends.
 */
#include "tests/support/HTTPPeer.h"

#include <utility>

namespace Testing {

HTTPPeer::HTTPPeer(Security security, std::uint16_t port, Responder responder)
    : listener_(security, port),
      port_(listener_.Port()),
      responder_(std::move(responder)),
      acceptor_(&HTTPPeer::AcceptAll, this) {}

HTTPPeer::~HTTPPeer() {
  listener_.Interrupt();
  acceptor_.join();
}

std::vector<HTTPRequest> HTTPPeer::TakeRequests() {
  const std::lock_guard lock(mutex_);
  return std::exchange(requests_, {});
}

void HTTPPeer::AcceptAll() {
  std::vector<Connection> connections;
  std::vector<std::jthread> threads;
  try {
    // The thread gets a copy that shares the connection's state, so Interrupt on the stored one
    // reaches it.
    for (;;) threads.emplace_back(&HTTPPeer::Serve, this, connections.emplace_back(listener_.Accept()));
  } catch (const std::runtime_error&) {
    // Wakes threads blocked in a read; otherwise joining them on return could wait forever.
    for (Connection& connection : connections) connection.Interrupt();
  }
}

void HTTPPeer::Serve(Connection connection) {
  while (std::optional<HTTPRequest> request = connection.ReadRequest()) {
    const std::string response = Answer(std::move(*request));
    connection.Write(response);
    if (response.empty() || response.find("\r\nConnection: close\r\n") != std::string::npos) break;
  }
  connection.Close();
}

std::string HTTPPeer::Answer(HTTPRequest request) {
  const std::lock_guard lock(mutex_);
  // The responder's reference points into requests_, so the lock must last until it returns.
  return responder_(requests_.emplace_back(std::move(request)));
}

}  // namespace Testing
