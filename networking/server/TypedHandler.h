#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

#include "networking/Status.h"
#include "networking/server/Handler.h"
#include "networking/server/PathSegments.h"

namespace WebSocketServer {

// Says that values of this type are read with their own `parse` and written with their own stream output.
template <class Value>
struct Streamer {};

template <class Value>
struct TypedRequest {
  PathSegments path;
  QueryMap query;
  HeaderMap headers;
  Value body;  // null for an empty body. The caller chose its depth, and a copy recurses: read it in place.
  bool localPeer = false;  // as in Handler::Request
};

// Serves a request with a function from value to value. A verb without a function is answered with 405, a
// body that does not parse with 500.
template <class Value, class ValueStreamer = Streamer<Value>>
class TypedHandler : public Handler {
 public:
  using Result = std::tuple<Value, int, std::string>;  // body, status, content type
  using Function = std::function<Result(const TypedRequest<Value>&)>;

  TypedHandler(Function getFunction, Function putFunction, Function postFunction, Function deleteFunction)
      : getFunction_(std::move(getFunction)),
        putFunction_(std::move(putFunction)),
        postFunction_(std::move(postFunction)),
        deleteFunction_(std::move(deleteFunction)) {}

  int handleGet(const Request& request, Reply& reply) override {
    return dispatch(getFunction_, request, reply);
  }
  int handlePut(const Request& request, Reply& reply) override {
    return dispatch(putFunction_, request, reply);
  }
  int handlePost(const Request& request, Reply& reply) override {
    return dispatch(postFunction_, request, reply);
  }
  int handleDelete(const Request& request, Reply& reply) override {
    return dispatch(deleteFunction_, request, reply);
  }

 private:
  static int dispatch(const Function& function, const Request& request, Reply& reply) {
    if (!function) return Status::kMethodNotAllowed;
    const TypedRequest<Value> typed{splitPath(request.path), request.query, request.headers,
                                    request.body.empty() ? Value() : Value::parse(request.body),
                                    request.localPeer};
    auto [value, status, contentType] = function(typed);
    reply.contentType = std::move(contentType);
    *reply.body << value;
    return status;
  }

  const Function getFunction_;
  const Function putFunction_;
  const Function postFunction_;
  const Function deleteFunction_;
};

}  // namespace WebSocketServer
