#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include <boost/asio/steady_timer.hpp>

#include "networking/ClientMessages.h"
#include "networking/client/ConnectionPool.h"
#include "networking/client/XHRClient.h"

namespace WebSocketServer {

// One request and its response. It is made on the caller's thread; from Start on it runs on the client's
// worker, kept alive by its pending operations, and ends in exactly one call of the callback.
class HTTPSession : public std::enable_shared_from_this<HTTPSession> {
 public:
  // Throws std::invalid_argument for what RequireSafeRequest refuses.
  static ClientRequest BuildRequest(const Address& address, http::verb verb, const std::string& target,
                                    const std::string& body, TMediaType type, const HeaderMap& headers);

  // A read time-out of 0 is none.
  HTTPSession(ConnectionPool& pool, ClientRequest request, std::chrono::milliseconds readTimeout);

  // Counts from 1 across the process.
  std::uint64_t Id() const { return id_; }

  // `connection` comes from the session's pool, and goes back there after the callback.
  void Start(std::shared_ptr<TSocket> connection, XHRClient::Callback callback);

 private:
  void OnWritten(error_code error, std::size_t);
  void ArmReadTimer();
  void ReadResponse();
  void OnTimeout(error_code error);
  void OnRead(error_code error, std::size_t size);
  void ReturnConnection();
  void Fail(int status);

  const std::shared_ptr<ConnectionPool> pool_;
  const std::uint64_t id_;
  const ClientRequest request_;
  const std::chrono::milliseconds readTimeout_;

  std::shared_ptr<TSocket> connection_;  // null once the exchange is over
  XHRClient::Callback callback_;
  ResponseParser parser_;
  asio::steady_timer readTimer_;
  bool timedOut_ = false;
};

}  // namespace WebSocketServer
