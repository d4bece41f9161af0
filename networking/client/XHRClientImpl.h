#pragma once

#include <chrono>
#include <memory>

#include "networking/Timeout.h"
#include "networking/client/HTTPSession.h"
#include "networking/client/XHRClient.h"

namespace WebSocketServer {

// A client's settings, and the start of its exchanges.
class XHRClient::Impl {
 public:
  Impl();

  void SetHeader(const std::string& name, const std::string& value) {
    headers_.insert_or_assign(name, value);
  }
  void SetTimeout(std::int64_t milliseconds) {
    readTimeout_ = TimeoutOf<std::chrono::milliseconds>(milliseconds);
  }

  void Request(const Address& address, http::verb verb, const std::string& target, const std::string& body,
               TMediaType type, Callback callback) const;

  // These hand a connection back to the process's pool, to be kept or to be closed.
  static void CacheSocket(std::shared_ptr<TSocket> socket);
  static void CloseSocket(std::shared_ptr<TSocket> socket);

 private:
  static void OnSocket(HTTPSession& session, Callback callback, std::shared_ptr<TSocket> socket,
                       error_code error);

  HeaderMap headers_;
  std::chrono::milliseconds readTimeout_{0};
};

}  // namespace WebSocketServer
