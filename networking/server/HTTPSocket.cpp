#include "networking/server/HTTPSocket.h"

#include <atomic>

#include <boost/beast/http/write.hpp>

namespace WebSocketServer {
namespace {

constexpr std::uint32_t kHeaderLimit = 8'192;
constexpr std::uint64_t kBodyLimit = 1'048'576;

std::atomic<std::uint64_t> connectionCounter{0};

bool IsLoopback(const asio::ip::address& address) {
  if (address.is_v4() || !address.to_v6().is_v4_mapped()) return address.is_loopback();
  return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).is_loopback();
}

bool HasLocalPeer(const tcp::socket& socket) {
  error_code error;
  const asio::ip::address peer = socket.remote_endpoint(error).address();
  if (error) return false;
  const asio::ip::address own = socket.local_endpoint(error).address();
  return !error && (IsLoopback(peer) || peer == own);
}

}  // namespace

HTTPSocket::HTTPSocket(std::unique_ptr<tcp::socket> socket)
    : socket_(std::move(socket)),
      id_(++connectionCounter),
      localPeer_(HasLocalPeer(*socket_)),
      buffer_(MakeReadBuffer(kHeaderLimit)) {
  DisableNagle(*socket_);
  // Asio would switch this on in the first read. With that done here, reads and writes change nothing in the
  // socket object, and two threads can share it.
  error_code ignored;
  socket_->native_non_blocking(true, ignored);
}

void HTTPSocket::read(std::function<void(error_code)> done) {
  parser_.emplace().body_limit(kBodyLimit);
  AsyncReadMessage(*socket_, IncomingMessage(buffer_, *parser_, kHeaderLimit),
                   [done = std::move(done)](error_code error, std::size_t) { done(error); });
}

void HTTPSocket::respondNotFound() {
  const unsigned version = request().version();
  {
    const std::lock_guard lock(mutex_);
    if (!owed_.empty()) return owed_.back().push_back(version);
  }
  writeNotFound(version);
}

void HTTPSocket::promiseResponse() {
  const std::lock_guard lock(mutex_);
  owed_.emplace_back();
}

void HTTPSocket::respond(const ResponseMessage& response) {
  write(response);
  for (HTTPVersions versions; takeWaitingNotFounds(versions);) {
    for (const unsigned version : versions) writeNotFound(version);
  }
}

// More 404s may join while some are being written, so the entry goes only once it is found empty.
bool HTTPSocket::takeWaitingNotFounds(HTTPVersions& versions) {
  const std::lock_guard lock(mutex_);
  versions = std::exchange(owed_.front(), {});
  if (versions.empty()) owed_.pop_front();
  return !versions.empty();
}

void HTTPSocket::writeNotFound(unsigned version) {
  ResponseMessage response(http::status::not_found, version);
  response.content_length(0);
  write(response);
}

void HTTPSocket::write(const ResponseMessage& response) {
  error_code ignored;
  http::write(*socket_, response, ignored);
}

}  // namespace WebSocketServer
