/*
 * Maps the public client interface onto one session object. The HTTP methods all end in a request
 * on that session and differ in two choices: the media type of the body, and the sink that
 * receives the response's body. Calls and notifications share one chain of message builders, in
 * which a request is a notification with an id. What remains is forwarded as it is.
 */
#include "networking/websocket/Client.h"

#include <nlohmann/json.hpp>

#include "networking/Log.h"
#include "networking/websocket/ClientImpl.h"
#include "networking/websocket/SocketClient.h"

namespace WebSocketServer {
namespace {

using Json = Client::Json;
using Verb = Client::Impl::Verb;
using BodySink = Client::Impl::BodySink;

// The sink refers to the caller's stream, which must outlive the request. It writes by length, so
// zero bytes in a body survive.
BodySink WriteTo(std::ostream& out) {
  return [&out](const std::string& body) { out.write(body.data(), std::ssize(body)); };
}

// Replaces the whole content of the stream, where WriteTo adds to what the caller's stream already
// holds.
BodySink MoveTo(std::stringstream& out) {
  return [&out](std::string body) { out.str(std::move(body)); };
}

// The type of the body picks the overload: a string is sent unchanged, a Json value is serialised
// by the one below.
int Request(Client::Impl& session, Verb verb, const std::string& target, const std::string& body,
            const BodySink& out) {
  return session.Request(verb, target, body, TMediaType::Any, out);
}

// A null value is sent as the four characters "null", not as an empty body. A string in it that is
// not valid UTF-8 makes dump throw before anything is sent.
int Request(Client::Impl& session, Verb verb, const std::string& target, const Json& body,
            const BodySink& out) {
  return session.Request(verb, target, body.dump(), TMediaType::Json, out);
}

}  // namespace

// The session gets a reference to this client, through which messages reach the hooks that a
// subclass overrides.
Client::Client(const Address& address) : session_(MakeSocketClient(*this, address)) {}

// Must stay in a file that sees the complete Impl, since unique_ptr deletes it here.
Client::~Client() = default;

void Client::SetHeader(const std::string& name, const std::string& value) {
  session_->Headers()[name] = value;
}

void Client::SetHeaders(const HeaderMap& headers) {
  for (const auto& [name, value] : headers) SetHeader(name, value);
}

bool Client::Open(const std::string& target, bool raw) { return session_->OpenSession(target, raw); }
void Client::Close() { session_->CloseSession(); }
void Client::EndSession() { session_->EndSession(); }
bool Client::IsOpen() const { return session_->IsOpen(); }
void Client::Send(const std::string& text) { session_->Send(text); }
void Client::Write(const StreamBuffer& buffer, bool binary) { session_->Write(buffer, binary); }

// The null params become an object as soon as MakeNotification adds the sid.
std::future<Json> Client::Call(const std::string& method, std::uint64_t sid) {
  return Call(method, sid, Json());
}

// The id is dropped here. A caller that may want Cancel or GetPending needs the overload that
// returns it.
std::future<Json> Client::Call(const std::string& method, std::uint64_t sid, const Json& params) {
  std::uint64_t id = 0;
  return Call(method, sid, params, id);
}

std::future<Json> Client::Call(const std::string& method, std::uint64_t sid, const Json& params,
                               std::uint64_t& id) {
  return session_->Call(method, sid, params, id);
}

void Client::Call(const std::string& method, std::uint64_t sid, const Json& params, ReplyCallback callback) {
  session_->Call(method, sid, params, std::move(callback));
}

void Client::Notify(const std::string& method, std::uint64_t sid) {
  session_->Notify(MakeNotification(method, sid));
}

void Client::Notify(const std::string& method, std::uint64_t sid, const Json& params) {
  session_->Notify(MakeNotification(method, sid, params));
}

void Client::Notify(const std::string& method, const Json& params) {
  session_->Notify(MakeNotification(method, params));
}

Json Client::MakeRequest(std::uint64_t id, const std::string& method, std::uint64_t sid) {
  return MakeRequest(id, method, sid, Json());
}

// MakeRequest(7, "ping", 3, null) gives {"id":7,"method":"ping","params":{"sid":3}}.
Json Client::MakeRequest(std::uint64_t id, const std::string& method, std::uint64_t sid, const Json& params) {
  Json request = MakeNotification(method, sid, params);
  request["id"] = id;
  return request;
}

Json Client::MakeNotification(const std::string& method, std::uint64_t sid) {
  return MakeNotification(method, sid, Json());
}

// Works on a copy, so the caller's params keep their content. With sid 3, {"a":1} becomes
// {"a":1,"sid":3}, null becomes {"sid":3}, and a "sid" that is already there is overwritten. An
// array or a plain value makes the library throw a type error.
Json Client::MakeNotification(const std::string& method, std::uint64_t sid, const Json& params) {
  Json notification = MakeNotification(method, params);
  notification["params"]["sid"] = sid;
  return notification;
}

// The library reads a list of pairs that each start with a string as an object. Without a sid,
// null params stay in the message as "params":null.
Json Client::MakeNotification(const std::string& method, const Json& params) {
  return {{"method", method}, {"params", params}};
}

std::shared_ptr<std::promise<Json>> Client::GetPending(std::uint64_t id) { return session_->GetPending(id); }
void Client::Cancel(std::uint64_t id) { session_->Cancel(id); }
void Client::WaitIdle() { session_->WaitIdle(); }

std::shared_ptr<TBuffer> Client::TakeBinary(std::uint64_t id, std::uint64_t part) {
  return session_->TakeBinary(id, part);
}

// The stream is on the heap and shared, so the sink's reference to it stays valid when the
// Response itself is moved or returned.
std::stringstream& Client::BodyStream(Response& response) {
  if (!response.body) response.body = std::make_shared<std::stringstream>();
  return *response.body;
}

// The body stream is made before the request runs. A response from here therefore has a body
// stream even if the request failed or the peer sent nothing; only the status tells these cases
// apart.
template <class HTTPVerb, class Body>
Response Client::Fetch(HTTPVerb verb, const std::string& target, const Body& body) {
  Response response;
  response.status = Request(*session_, verb, target, body, MoveTo(BodyStream(response)));
  return response;
}

Response Client::Get(const std::string& target, const std::string& body) {
  return Fetch(Verb::get, target, body);
}

Response Client::Put(const std::string& target, const std::string& body) {
  return Fetch(Verb::put, target, body);
}

Response Client::Post(const std::string& target, const std::string& body) {
  return Fetch(Verb::post, target, body);
}

Response Client::Delete(const std::string& target, const std::string& body) {
  return Fetch(Verb::delete_, target, body);
}

Response Client::Options(const std::string& target, const std::string& body) {
  return Fetch(Verb::options, target, body);
}

Response Client::Patch(const std::string& target, const std::string& body) {
  return Fetch(Verb::patch, target, body);
}

Response Client::Get(const std::string& target, const Json& body) { return Fetch(Verb::get, target, body); }

Response Client::Put(const std::string& target, const Json& body) { return Fetch(Verb::put, target, body); }

Response Client::Post(const std::string& target, const Json& body) { return Fetch(Verb::post, target, body); }

Response Client::Delete(const std::string& target, const Json& body) {
  return Fetch(Verb::delete_, target, body);
}

Response Client::Patch(const std::string& target, const Json& body) {
  return Fetch(Verb::patch, target, body);
}

// This group bypasses Fetch: the body goes straight to the caller's stream, and no Response is
// built.
int Client::Get(const std::string& target, const Json& body, std::ostream& out) {
  return Request(*session_, Verb::get, target, body, WriteTo(out));
}

int Client::Put(const std::string& target, const Json& body, std::ostream& out) {
  return Request(*session_, Verb::put, target, body, WriteTo(out));
}

int Client::Post(const std::string& target, const Json& body, std::ostream& out) {
  return Request(*session_, Verb::post, target, body, WriteTo(out));
}

int Client::Delete(const std::string& target, const Json& body, std::ostream& out) {
  return Request(*session_, Verb::delete_, target, body, WriteTo(out));
}

int Client::Patch(const std::string& target, const Json& body, std::ostream& out) {
  return Request(*session_, Verb::patch, target, body, WriteTo(out));
}

// The only request here with the Binary media type; its own body is empty. The null pointer is the
// response's body, as the bytes have gone to `out`.
Response Client::Get(const std::string& target, std::ostream& out) {
  return {session_->Request(Verb::get, target, "", TMediaType::Binary, WriteTo(out)), nullptr};
}

// The request's body is read from the stream while it is sent, but the response's body is
// collected in memory, as in Fetch.
Response Client::PutStream(const std::string& target, std::istream& body) {
  Response response;
  response.status = session_->RequestStream(Verb::put, target, body, MoveTo(BodyStream(response)));
  return response;
}

void Client::OnMessage(const std::string& text) { Log(kWebSocketTag, kLogFailures, "UNHANDLED: ", text); }

// The buffer may be left unread, because HandleMessage empties it after the hook.
void Client::OnRawMessage(StreamBuffer&, bool) { Log(kWebSocketTag, kLogFailures, "UNHANDLED RAW MESSAGE"); }

}  // namespace WebSocketServer
