#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include <boost/asio/steady_timer.hpp>

#include "networking/Asio.h"

namespace WebSocketServer {

// Listens on the ports of a port text (see XHRServer::TOptions) for the time of one run of the server. Used
// on the server's I/O thread only.
class TListener {
 public:
  using AcceptCallback = std::function<void(std::unique_ptr<tcp::socket>)>;

  TListener(asio::io_context& ioContext, std::string portText, bool ipv6);

  // Opens every port, calls `onStarted`, and then runs the I/O context until that is stopped. Throws when the
  // text is no port or a port cannot be opened.
  void run(AcceptCallback onAccept, const std::function<void()>& onStarted);

  // One of the ports that it listens on; 0 when there is none.
  std::uint16_t port() const;

 private:
  struct Acceptor {
    tcp::acceptor socket;
    asio::steady_timer pause;  // runs after a failed accept
  };

  void listenOnRange();
  void listen(const std::string& portText);
  void accept(Acceptor& acceptor);
  void onAccepted(error_code error, Acceptor& acceptor, tcp::socket socket);

  asio::io_context& ioContext_;
  const std::string portText_;
  const bool ipv6_;
  AcceptCallback onAccept_;
  std::list<Acceptor> acceptors_;
};

}  // namespace WebSocketServer
