#pragma once

#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

// Short names for the library's own sources.
namespace WebSocketServer {

namespace asio = boost::asio;
using boost::asio::ip::tcp;
using boost::system::error_code;

// Every message here is written in as few pieces as it can be, so Nagle's algorithm could only delay it.
inline void DisableNagle(tcp::socket& socket) {
  error_code ignored;  // a connection that is already gone fails in its next read or write
  socket.set_option(tcp::no_delay(true), ignored);
}

}  // namespace WebSocketServer
