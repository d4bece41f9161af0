#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "networking/ReadMessage.h"

namespace WebSocketServer {

// One accepted connection, shared by its pending read and its queued requests; it closes with the last of
// them. The I/O thread reads from it while the worker writes to it. Responses leave whole and in the order of
// their requests, and a write that fails is ignored: the caller has gone.
class HTTPSocket {
 public:
  using RequestMessage = http::request<http::string_body>;
  using ResponseMessage = http::response<http::string_body>;

  explicit HTTPSocket(std::unique_ptr<tcp::socket> socket);

  // Counts from 1 across the process.
  std::uint64_t id() const { return id_; }

  // Whether the peer has a loopback address, or the very address that it connected to.
  bool hasLocalPeer() const { return localPeer_; }

  // I/O thread. Reads the next request; `done` must keep this object alive.
  void read(std::function<void(error_code)> done);

  // I/O thread. The request that has just been read.
  RequestMessage& request() { return parser_->get(); }

  // I/O thread. Answers that request with 404: at once, or else right behind the responses still owed.
  void respondNotFound();

  // I/O thread. Keeps that request's place in line for a later call of respond.
  void promiseResponse();

  // Worker. Writes the oldest promised response.
  void respond(const ResponseMessage& response);

 private:
  using HTTPVersions = std::vector<unsigned>;

  bool takeWaitingNotFounds(HTTPVersions& versions);
  void writeNotFound(unsigned version);
  void write(const ResponseMessage& response);

  const std::unique_ptr<tcp::socket> socket_;
  const std::uint64_t id_;
  const bool localPeer_;

  beast::flat_buffer buffer_;  // I/O thread only, like parser_
  std::optional<http::request_parser<http::string_body>> parser_;

  // One entry per promised response, with the 404s that wait behind it. The worker alone writes to the socket
  // while there is an entry, and the I/O thread alone while there is none.
  std::mutex mutex_;  // guards owed_; never held during a write
  std::deque<HTTPVersions> owed_;
};

}  // namespace WebSocketServer
