#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "networking/Address.h"
#include "networking/HeaderMap.h"
#include "networking/MediaType.h"
#include "networking/Response.h"

namespace WebSocketServer {

// An asynchronous HTTP/1.1 client. It is cheap to make: the worker thread and the kept-alive connections
// belong to the process. One thread at a time may use a client, and may destroy it while its requests go on.
// Nothing is retried and no redirect is followed.
class XHRClient {
 public:
  // Called exactly once per request, on the worker thread, and must not throw. When no response was read the
  // body is null and the status is kNotSent, kNotRead or kReadTimedOut.
  using Callback = std::function<void(std::shared_ptr<Response>)>;

  class Impl;

  XHRClient();
  virtual ~XHRClient();

  // These three affect the requests that are started afterwards. Other headers stay.
  void SetHeaders(const HeaderMap& headers);
  void SetHeader(const std::string& name, const std::string& value);
  void SetTimeout(std::int64_t milliseconds);  // for reading a response; 0, as at first, is none

  // Each starts a request and returns. `target` is sent as it is. The callback is not called when they throw:
  // std::invalid_argument for what RequireSafeRequest refuses, std::runtime_error after Shutdown.
  void Get(const Address& address, const std::string& target, const std::string& body, TMediaType type,
           Callback callback);
  void Put(const Address& address, const std::string& target, const std::string& body, TMediaType type,
           Callback callback);
  void Patch(const Address& address, const std::string& target, const std::string& body, TMediaType type,
             Callback callback);
  void Post(const Address& address, const std::string& target, const std::string& body, TMediaType type,
            Callback callback);
  void Delete(const Address& address, const std::string& target, const std::string& body, TMediaType type,
              Callback callback);
  void Options(const Address& address, const std::string& target, const std::string& body, TMediaType type,
               Callback callback);

  // Waits for the requests under way, and ends the worker thread for good. Exit does the same by itself.
  static void Shutdown();

 private:
  const std::unique_ptr<Impl> impl_;
};

}  // namespace WebSocketServer
