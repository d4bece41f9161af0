#include "networking/client/HTTPSession.h"

#include <atomic>

#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/http/write.hpp>

#include "networking/Log.h"
#include "networking/LogExcerpt.h"
#include "networking/WireSafety.h"

namespace WebSocketServer {
namespace {

std::atomic<std::uint64_t> requestCounter{0};

}  // namespace

ClientRequest HTTPSession::BuildRequest(const Address& address, http::verb verb, const std::string& target,
                                        const std::string& body, TMediaType type, const HeaderMap& headers) {
  RequireSafeRequest(address.host, target, headers);
  ClientRequest request = MakeClientRequest(verb, address.host, target);
  request.set(http::field::user_agent, kUserAgent);
  request.set(http::field::accept, ContentTypeOf(TMediaType::Any));
  if (!body.empty()) SetContentType(request, type);
  SetFields(request, headers);
  request.body() = body;
  request.prepare_payload();
  return request;
}

HTTPSession::HTTPSession(ConnectionPool& pool, ClientRequest request, std::chrono::milliseconds readTimeout)
    : pool_(pool.shared_from_this()),
      id_(++requestCounter),
      request_(std::move(request)),
      readTimeout_(readTimeout),
      readTimer_(pool.IoContext()) {
  parser_.body_limit(kNoBodyLimit);
}

void HTTPSession::Start(std::shared_ptr<TSocket> connection, XHRClient::Callback callback) {
  const auto excerpts = [this] {
    return XHRLogExcerpt(request_.target()) + "  " + XHRLogExcerpt(request_.body());
  };
  Log(kHTTPClientTag, kLogExchanges, "<<", id_, ":", request_.method_string(), " ", excerpts);
  connection_ = std::move(connection);
  callback_ = std::move(callback);
  connection_->WithStream([this](auto& stream) {
    http::async_write(stream, request_,
                      beast::bind_front_handler(&HTTPSession::OnWritten, shared_from_this()));
  });
}

void HTTPSession::OnWritten(error_code error, std::size_t) {
  if (error) {
    Log(kHTTPClientTag, kLogProgress, "OnWritten error : ", error.message());
    return Fail(kNotSent);
  }
  try {
    ArmReadTimer();
    ReadResponse();
  } catch (const std::exception& failure) {
    Log(kHTTPClientTag, kLogFailures, "Exception during async_read ", failure.what());
    readTimer_.cancel();
    Fail(kNotRead);
  }
}

void HTTPSession::ArmReadTimer() {
  if (readTimeout_.count() == 0) return;
  readTimer_.expires_after(readTimeout_);
  readTimer_.async_wait(beast::bind_front_handler(&HTTPSession::OnTimeout, shared_from_this()));
}

void HTTPSession::ReadResponse() {
  connection_->WithStream([this](auto& stream) {
    AsyncReadMessage(stream, IncomingMessage(connection_->ReadBuffer(), parser_, kResponseHeaderLimit),
                     beast::bind_front_handler(&HTTPSession::OnRead, shared_from_this()));
  });
}

// Closes the socket, since a mere cancel is lost when it falls between two pieces of the read.
void HTTPSession::OnTimeout(error_code error) {
  if (error || !connection_) return;
  timedOut_ = true;
  try {
    connection_->Socket().close();
  } catch (const std::exception& failure) {
    Log(kHTTPClientTag, kLogFailures, "Exception during cancel ", failure.what());
  }
}

void HTTPSession::OnRead(error_code error, std::size_t size) {
  readTimer_.cancel();
  if (error && timedOut_) {
    Log(kHTTPClientTag, kLogProgress, "OnRead [", id_, "] canceled");
    return Fail(kReadTimedOut);
  }
  if (error) {
    Log(kHTTPClientTag, kLogProgress, "OnRead [", id_, "] : #=", size, " ERROR=", error.message());
    return Fail(kNotRead);
  }
  const auto status = static_cast<int>(parser_.get().result_int());
  Log(kHTTPClientTag, kLogExchanges, ">>OnResponse[", id_, "] : #=", size, " : ", status);
  auto body = std::make_shared<std::stringstream>(std::move(parser_.get().body()));
  callback_(std::make_shared<Response>(Response{status, std::move(body)}));
  ReturnConnection();
}

void HTTPSession::ReturnConnection() {
  const bool serverCloses = parser_.get()[http::field::connection] == "close";
  if (serverCloses) Log(kHTTPClientTag, kLogProgress, "server initiated close");
  pool_->Disconnect(connection_,
                    !serverCloses && !timedOut_ && !LeavesStrayBytes(parser_, connection_->ReadBuffer()));
}

void HTTPSession::Fail(int status) {
  pool_->Forget(*connection_);
  connection_.reset();
  callback_(std::make_shared<Response>(Response{status, nullptr}));
}

}  // namespace WebSocketServer
