#include <sstream>
#include <stdexcept>

#include "networking/Log.h"
#include "networking/MediaType.h"
#include "networking/Status.h"
#include "networking/server/XHRServerImpl.h"

namespace WebSocketServer {
namespace {

using RequestMessage = HTTPSocket::RequestMessage;
using ResponseMessage = HTTPSocket::ResponseMessage;

constexpr int kGreatestStatus = 999;

// Never the body itself: it may hold an access token.
void LogRequest(std::uint64_t connectionId, const RequestMessage& message) {
  const auto binaryNote = [&] {
    const bool binary = message[http::field::content_type] == ContentTypeOf(TMediaType::Binary);
    return binary && !message.body().empty() ? " : BINARY " + std::to_string(message.body().size()) : "";
  };
  Log(kServerTag, kLogProgress, connectionId, ">> ", message.method_string(), " : ", message.target(),
      binaryNote);
}

int CallHandler(http::verb verb, const Handler::Request& request, Handler& handler, Handler::Reply& reply) {
  switch (verb) {
    case http::verb::get:
      return handler.handleGet(request, reply);
    case http::verb::put:
      return handler.handlePut(request, reply);
    case http::verb::patch:
      return handler.handlePatch(request, reply);
    case http::verb::post:
      return handler.handlePost(request, reply);
    case http::verb::delete_:
      return handler.handleDelete(request, reply);
    default:
      Log(kServerTag, kLogProgress, "handleRequestTask: Invalid verb ", static_cast<int>(verb));
      return Status::kMethodNotAllowed;
  }
}

void SetOutcome(ResponseMessage& response, int status, const std::string& contentType, bool hasBody) {
  if (status < 0 || status > kGreatestStatus) throw std::invalid_argument("invalid status-code");
  response.result(static_cast<unsigned>(status));
  response.reason("OK");
  if (!contentType.empty()) response.set(http::field::content_type, contentType);
  if (hasBody && (status == Status::kNoContent || status == Status::kNotModified)) {
    throw std::invalid_argument("invalid response body");
  }
}

}  // namespace

void XHRServer::Impl::handleRequest(const Connection& connection) {
  RequestMessage& message = connection->request();
  LogRequest(connection->id(), message);

  Handler::Request request;
  parseTarget(message.target(), request.path, request.query);
  std::shared_ptr<Handler> handler = findHandler(handlers_, request.path);
  if (!handler) return connection->respondNotFound();

  for (const auto& field : message) request.headers.emplace(field.name_string(), field.value());
  request.body = std::move(message.body());
  request.localPeer = connection->hasLocalPeer();

  connection->promiseResponse();
  queueTask([verb = message.method(), request = std::move(request), handler = std::move(handler),
             connection] { handleRequestTask(verb, request, *handler, *connection); });
}

void XHRServer::Impl::queueTask(Parallel::Task task) {
  if (!pool_) pool_ = std::make_unique<Parallel::ThreadPool>(1, Parallel::RunTask);
  if (!queue_) queue_ = std::make_unique<Parallel::TaskQueue>(*pool_);
  queue_->Push(std::move(task));
}

void XHRServer::Impl::handleRequestTask(http::verb verb, const Handler::Request& request, Handler& handler,
                                        HTTPSocket& connection) {
  ResponseMessage response(http::status::ok, kHTTP11);
  response.set(http::field::server, "XHRServer");
  std::ostringstream body;
  try {
    Handler::Reply reply{&body, {}};
    const int status = CallHandler(verb, request, handler, reply);
    Log(kServerTag, kLogProgress, connection.id(), "<< ", body.view());
    SetOutcome(response, status, reply.contentType, !body.view().empty());
  } catch (...) {
    response.result(http::status::internal_server_error);
    response.reason("EXC");
  }
  response.body() = std::move(body).str();
  response.content_length(response.body().size());
  connection.respond(response);
}

}  // namespace WebSocketServer
