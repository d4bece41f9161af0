#pragma once

#include <exception>
#include <map>
#include <mutex>
#include <string_view>

#include <boost/beast/http/verb.hpp>

#include "networking/MediaType.h"
#include "networking/websocket/Client.h"
#include "networking/websocket/RpcMessages.h"

namespace WebSocketServer {

// The half of a session that knows no sockets: it matches replies to calls, keeps attachments and feeds the
// hooks. SocketClient is the other half. Client.h describes the operations of the same names.
class Client::Impl {
 public:
  using Verb = boost::beast::http::verb;

  // Takes the body of a response, if a whole one was read.
  using BodySink = std::function<void(std::string body)>;

  explicit Impl(Client& owner) : owner_(owner) {}
  virtual ~Impl() = default;

  virtual bool OpenSession(const std::string& target, bool raw) = 0;
  virtual void CloseSession() = 0;
  virtual void EndSession() = 0;
  virtual bool IsOpen() const = 0;
  virtual void Send(std::string text) = 0;
  virtual void Write(const StreamBuffer& buffer, bool binary) = 0;
  virtual int Request(Verb verb, const std::string& target, const std::string& body, TMediaType type,
                      const BodySink& out) = 0;
  virtual int RequestStream(Verb verb, const std::string& target, std::istream& body,
                            const BodySink& out) = 0;

  std::future<Json> Call(const std::string& method, std::uint64_t sid, const Json& params, std::uint64_t& id);
  void Call(const std::string& method, std::uint64_t sid, const Json& params, ReplyCallback callback);
  void Notify(const Json& notification);

  std::shared_ptr<std::promise<Json>> GetPending(std::uint64_t id);
  void Cancel(std::uint64_t id);
  void WaitIdle();
  std::shared_ptr<TBuffer> TakeBinary(std::uint64_t id, std::uint64_t part);

  HeaderMap& Headers() { return headers_; }

 protected:
  // Session thread. Dispatches the one message in `buffer` and consumes it. No std::exception leaves it.
  void HandleMessage(StreamBuffer& buffer, bool binary, bool raw);

  // Session thread, once Send refuses: no call can then slip in unanswered.
  void FailPendingCalls(const std::exception_ptr& failure);

 private:
  void SendCall(std::uint64_t id, const std::string& method, std::uint64_t sid, const Json& params);
  void HandleAttachment(std::string_view message);
  void HandleText(std::string_view message);
  void HandleObject(Json message);
  void ResolveRequest(std::uint64_t id, Json result);
  void RejectRequest(std::uint64_t id, const Json& error);
  bool HasPendingCalls();

  Client& owner_;
  HeaderMap headers_;

  std::mutex mutex_;  // guards the three below; held for one look-up or change, and never while calling out
  std::map<std::uint64_t, std::shared_ptr<std::promise<Json>>> pendingCalls_;
  std::map<std::uint64_t, ReplyCallback> callbacks_;
  std::map<AttachmentKey, std::unique_ptr<TBuffer>> attachments_;
};

}  // namespace WebSocketServer
