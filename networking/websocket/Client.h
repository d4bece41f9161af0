#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>

#include <boost/asio/basic_streambuf_fwd.hpp>
#include <nlohmann/json_fwd.hpp>

#include "networking/Address.h"
#include "networking/HeaderMap.h"
#include "networking/Response.h"
#include "networking/websocket/TBuffer.h"

namespace WebSocketServer {

// A client for one endpoint. It carries one WebSocket session with JSON-RPC-like messages, on a thread of its
// own, and makes blocking HTTP requests over a second connection. Nothing touches the network before Open or
// a request.
//
// Any thread may use the session. The hooks and the reply callbacks run on the session's thread, one at a
// time; they may use the client, but must not destroy it.
class Client {
 public:
  using Json = nlohmann::json;
  using StreamBuffer = boost::asio::basic_streambuf<>;
  using ReplyCallback = std::function<void(std::uint64_t id, Json result)>;

  // Its text is "WriteOnClosedSocket", "WriteError" or "ReadError".
  class Error : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  class Impl;

  explicit Client(const Address& address);

  // Ends the session as EndSession does. Calls that are still pending report a broken promise.
  virtual ~Client();

  // For the upgrade and for every HTTP request. Not while the session opens or a request runs.
  void SetHeader(const std::string& name, const std::string& value);
  void SetHeaders(const HeaderMap& headers);

  // ---- The session

  // Blocks until the session is open or has failed; a client gets one attempt. With `raw`, every message goes
  // to OnRawMessage as it is.
  bool Open(const std::string& target, bool raw);

  // Starts a normal close and returns. Pending calls stay pending.
  virtual void Close();

  // False again once either side has closed the session, or it has broken.
  bool IsOpen() const;

  // Queues a text message. Like every operation that sends, it throws Error unless the session is open.
  void Send(const std::string& text);

  // Returns when the buffer's bytes have been written as one message. They stay in the buffer.
  void Write(const StreamBuffer& buffer, bool binary);

  // ---- Calls and notifications. `params` is an object or null wherever there is a `sid` to add to it.

  // The future yields the reply's "result", or null for an error reply, or throws what broke the session.
  std::future<Json> Call(const std::string& method, std::uint64_t sid);
  std::future<Json> Call(const std::string& method, std::uint64_t sid, const Json& params);
  std::future<Json> Call(const std::string& method, std::uint64_t sid, const Json& params, std::uint64_t& id);

  // The callback gets every reply with the call's id, until Cancel.
  void Call(const std::string& method, std::uint64_t sid, const Json& params, ReplyCallback callback);

  void Notify(const std::string& method, std::uint64_t sid);
  void Notify(const std::string& method, std::uint64_t sid, const Json& params);
  void Notify(const std::string& method, const Json& params);

  // The messages that Call and Notify send.
  static Json MakeRequest(std::uint64_t id, const std::string& method, std::uint64_t sid);
  static Json MakeRequest(std::uint64_t id, const std::string& method, std::uint64_t sid, const Json& params);
  static Json MakeNotification(const std::string& method, std::uint64_t sid);
  static Json MakeNotification(const std::string& method, std::uint64_t sid, const Json& params);
  static Json MakeNotification(const std::string& method, const Json& params);

  // Null unless the call has a future and is pending.
  std::shared_ptr<std::promise<Json>> GetPending(std::uint64_t id);

  // Forgets a call. Its future reports a broken promise, and later replies are dropped.
  void Cancel(std::uint64_t id);

  // Returns once no call with a future is pending. After a normal close that may be never.
  void WaitIdle();

  // Hands a received attachment out, once. Null when there is none.
  std::shared_ptr<TBuffer> TakeBinary(std::uint64_t id, std::uint64_t part);

  // ---- HTTP, one request at a time, on the caller's thread. The status is kNotSent whenever no whole
  // response was read. They throw std::invalid_argument for what RequireSafeRequest refuses.

  // With a body of type "*/*".
  Response Get(const std::string& target, const std::string& body);
  Response Put(const std::string& target, const std::string& body);
  Response Post(const std::string& target, const std::string& body);
  Response Delete(const std::string& target, const std::string& body);
  Response Options(const std::string& target, const std::string& body);
  Response Patch(const std::string& target, const std::string& body);

  // With a JSON body.
  Response Get(const std::string& target, const Json& body);
  Response Put(const std::string& target, const Json& body);
  Response Post(const std::string& target, const Json& body);
  Response Delete(const std::string& target, const Json& body);
  Response Patch(const std::string& target, const Json& body);

  // With a JSON body. They write the response's body to `out` and return its status.
  int Get(const std::string& target, const Json& body, std::ostream& out);
  int Put(const std::string& target, const Json& body, std::ostream& out);
  int Post(const std::string& target, const Json& body, std::ostream& out);
  int Delete(const std::string& target, const Json& body, std::ostream& out);
  int Patch(const std::string& target, const Json& body, std::ostream& out);

  // The response's body goes to `out`, and the result has none.
  Response Get(const std::string& target, std::ostream& out);

  // Sends the rest of `body`, in constant memory if it is seekable. A stream that fails, or changes its
  // length, fails the request and is left bad; the peer then sees no complete body.
  Response PutStream(const std::string& target, std::istream& body);

  // ---- Hooks. A std::exception from one is logged, and the session goes on. The defaults only log.

  // A text message that is no reply. A JSON object arrives in compact form.
  virtual void OnMessage(const std::string& text);

  // In raw mode, any message. The buffer is emptied afterwards.
  virtual void OnRawMessage(StreamBuffer& buffer, bool binary);

 protected:
  // Closes the session and waits for its thread. The peer gets a second to answer that, or an Open that is
  // under way on another thread. No hook runs afterwards, so a subclass that overrides one must call this
  // first in its destructor. Never call it from a hook.
  void EndSession();

 private:
  // The body of `response`, which is made when there is none.
  static std::stringstream& BodyStream(Response& response);

  // The verb's type is a parameter only to keep Beast out of this header.
  template <class HTTPVerb, class Body>
  Response Fetch(HTTPVerb verb, const std::string& target, const Body& body);

  const std::unique_ptr<Impl> session_;
};

}  // namespace WebSocketServer
