#include "networking/client/XHRClient.h"

#include "networking/Log.h"
#include "networking/client/ClientRuntime.h"
#include "networking/client/XHRClientImpl.h"

namespace WebSocketServer {

XHRClient::XHRClient() : impl_(std::make_unique<Impl>()) {}

XHRClient::~XHRClient() = default;

void XHRClient::SetHeaders(const HeaderMap& headers) {
  for (const auto& [name, value] : headers) SetHeader(name, value);
}

void XHRClient::SetHeader(const std::string& name, const std::string& value) {
  impl_->SetHeader(name, value);
}

void XHRClient::SetTimeout(std::int64_t milliseconds) { impl_->SetTimeout(milliseconds); }

void XHRClient::Get(const Address& address, const std::string& target, const std::string& body,
                    TMediaType type, Callback callback) {
  impl_->Request(address, http::verb::get, target, body, type, std::move(callback));
}

void XHRClient::Put(const Address& address, const std::string& target, const std::string& body,
                    TMediaType type, Callback callback) {
  impl_->Request(address, http::verb::put, target, body, type, std::move(callback));
}

void XHRClient::Patch(const Address& address, const std::string& target, const std::string& body,
                      TMediaType type, Callback callback) {
  impl_->Request(address, http::verb::patch, target, body, type, std::move(callback));
}

void XHRClient::Post(const Address& address, const std::string& target, const std::string& body,
                     TMediaType type, Callback callback) {
  impl_->Request(address, http::verb::post, target, body, type, std::move(callback));
}

void XHRClient::Delete(const Address& address, const std::string& target, const std::string& body,
                       TMediaType type, Callback callback) {
  impl_->Request(address, http::verb::delete_, target, body, type, std::move(callback));
}

void XHRClient::Options(const Address& address, const std::string& target, const std::string& body,
                        TMediaType type, Callback callback) {
  impl_->Request(address, http::verb::options, target, body, type, std::move(callback));
}

void XHRClient::Shutdown() { ShutdownClientRuntime(); }

XHRClient::Impl::Impl() { StartClientRuntime(); }

void XHRClient::Impl::Request(const Address& address, http::verb verb, const std::string& target,
                              const std::string& body, TMediaType type, Callback callback) const {
  ClientRequest request = HTTPSession::BuildRequest(address, verb, target, body, type, headers_);
  WithConnectionPool([&](ConnectionPool& pool) {
    const auto session = std::make_shared<HTTPSession>(pool, std::move(request), readTimeout_);
    Log(kHTTPClientTag, kLogExchanges, "Request[", session->Id(), "] : ", address.host, ":", address.port);
    pool.GetSocket(
        address, session->Id(),
        [session, callback = std::move(callback)](std::shared_ptr<TSocket> socket, error_code error) mutable {
          OnSocket(*session, std::move(callback), std::move(socket), error);
        });
  });
}

void XHRClient::Impl::OnSocket(HTTPSession& session, Callback callback, std::shared_ptr<TSocket> socket,
                               error_code error) {
  if (error) return callback(std::make_shared<Response>(Response{kNotSent, nullptr}));
  session.Start(std::move(socket), std::move(callback));
}

void XHRClient::Impl::CacheSocket(std::shared_ptr<TSocket> socket) {
  WithConnectionPool([&](ConnectionPool& pool) { pool.Disconnect(socket, true); });
}

void XHRClient::Impl::CloseSocket(std::shared_ptr<TSocket> socket) {
  WithConnectionPool([&](ConnectionPool& pool) { pool.Disconnect(socket, false); });
}

}  // namespace WebSocketServer
