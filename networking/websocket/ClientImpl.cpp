/*
 * Matches replies to the calls that wait for them and sorts incoming messages. Call draws an id,
 * registers a promise or a callback under it and sends; HandleMessage later routes each message to
 * a hook, to the attachments or to ResolveRequest, which looks the id up again. The pending calls,
 * the callbacks and the attachments share one mutex. It is held for the map access alone and
 * released before a promise is fulfilled or a callback runs, so a callback may use the client
 * again.
 */
#include "networking/websocket/ClientImpl.h"

#include <atomic>
#include <thread>

#include <boost/asio/streambuf.hpp>
#include <nlohmann/json.hpp>

#include "networking/JsonNumber.h"
#include "networking/Log.h"
#include "networking/LogExcerpt.h"

namespace WebSocketServer {
namespace {

constexpr std::chrono::milliseconds kIdlePoll{100};

// Shared by all clients in the process, so no two calls get the same id. The first id is 1.
std::atomic<std::uint64_t> callCounter{0};

// These two return what they find, so that it is used, and destroyed, with the lock released.
template <class Map>
typename Map::mapped_type Take(std::mutex& mutex, Map& map, const typename Map::key_type& key) {
  const std::lock_guard lock(mutex);
  // Extracting finds and removes in one step: of two threads that take the same key, one gets the
  // value and the other null.
  auto entry = map.extract(key);
  return entry ? std::move(entry.mapped()) : nullptr;
}

template <class Map>
typename Map::mapped_type Copy(std::mutex& mutex, const Map& map, const typename Map::key_type& key) {
  const std::lock_guard lock(mutex);
  const auto entry = map.find(key);
  return entry == map.end() ? nullptr : entry->second;
}

template <class Map>
void Store(std::mutex& mutex, Map& map, const typename Map::key_type& key, typename Map::mapped_type value) {
  const std::lock_guard lock(mutex);
  map.insert_or_assign(key, std::move(value));
}

}  // namespace

std::future<Client::Json> Client::Impl::Call(const std::string& method, std::uint64_t sid, const Json& params,
                                             std::uint64_t& id) {
  id = ++callCounter;
  auto promise = std::make_shared<std::promise<Json>>();
  std::future<Json> future = promise->get_future();
  // Registered before sending, because the reply can arrive on the session's thread before Send
  // returns. The callback overload keeps the same order.
  Store(mutex_, pendingCalls_, id, std::move(promise));
  SendCall(id, method, sid, params);
  return future;
}

void Client::Impl::Call(const std::string& method, std::uint64_t sid, const Json& params,
                        ReplyCallback callback) {
  const std::uint64_t id = ++callCounter;
  Store(mutex_, callbacks_, id, std::move(callback));
  SendCall(id, method, sid, params);
}

// If serialising or sending throws, the entry is removed before the caller sees the exception.
// Otherwise WaitIdle would wait for a reply that cannot come.
void Client::Impl::SendCall(std::uint64_t id, const std::string& method, std::uint64_t sid,
                            const Json& params) {
  try {
    Send(MakeRequest(id, method, sid, params).dump());
  } catch (...) {
    Cancel(id);
    throw;
  }
}

void Client::Impl::Notify(const Json& notification) { Send(notification.dump()); }

std::shared_ptr<std::promise<Client::Json>> Client::Impl::GetPending(std::uint64_t id) {
  return Copy(mutex_, pendingCalls_, id);
}

void Client::Impl::Cancel(std::uint64_t id) {
  // An id is in one of the two maps at most, so the callbacks are searched only when no promise
  // was found. Dropping the last reference to an unfulfilled promise is what breaks it for the
  // future.
  if (!Take(mutex_, pendingCalls_, id)) Take(mutex_, callbacks_, id);
}

void Client::Impl::WaitIdle() {
  while (HasPendingCalls()) std::this_thread::sleep_for(kIdlePoll);
}

bool Client::Impl::HasPendingCalls() {
  const std::lock_guard lock(mutex_);
  return !pendingCalls_.empty();
}

std::shared_ptr<TBuffer> Client::Impl::TakeBinary(std::uint64_t id, std::uint64_t part) {
  return Take(mutex_, attachments_, {id, part});
}

void Client::Impl::HandleMessage(StreamBuffer& buffer, bool binary, bool raw) {
  // A view into the buffer, valid until the buffer changes. A raw hook may consume the bytes
  // itself, so after a failure only the view's size is used.
  const std::string_view message(static_cast<const char*>(buffer.data().data()), buffer.size());
  try {
    if (raw) {
      owner_.OnRawMessage(buffer, binary);
    } else if (binary) {
      HandleAttachment(message);
    } else {
      HandleText(message);
    }
  } catch (const std::exception& failure) {
    Log(kWebSocketTag, kLogExchanges, "parsing of message[", message.size(), "] failed : ", failure.what());
  }
  // Reached after a caught exception too, so that no bytes of this message stay in front of the
  // next one.
  buffer.consume(buffer.size());
}

void Client::Impl::HandleAttachment(std::string_view message) {
  const auto [key, name, payload] = ParseEnvelope(message);
  Log(kRpcTag, kLogProgress, ">> ", key, " / ", name, " / ", payload.size());
  // The name and the payload are copied, since HandleMessage empties the buffer afterwards. A
  // later attachment with the same id and part replaces this one.
  auto attachment = std::make_unique<TBuffer>(TBuffer{std::string(name), {payload.begin(), payload.end()}});
  Store(mutex_, attachments_, ParseAttachmentKey(key), std::move(attachment));
}

void Client::Impl::HandleText(std::string_view message) {
  // Messages that begin with '#' are dropped without a log entry. The test for '{' looks at the
  // first character alone, so an object after a space counts as plain text.
  if (message.starts_with('#')) return;
  if (message.starts_with('{')) return HandleObject(ParseJsonMessage(message));
  Log(kRpcTag, kLogProgress, ">> ", [&] { return LogExcerpt(message, false); });
  owner_.OnMessage(std::string(message));
}

void Client::Impl::HandleObject(Json message) {
  Log(kRpcTag, kLogProgress, ">> ", [&] { return LogExcerpt(message.dump(), false); });
  // "method" is tested first, so a request from the peer, which may carry an id of its own, is not
  // taken for a reply. {"id":7,"result":5} resolves call 7, {"id":7,"method":"ping"} goes to the
  // hook, and {"id":7} alone is only logged.
  if (message.contains("method") || !message.contains("id")) {
    owner_.OnMessage(message.dump());
  } else if (message.contains("result")) {
    ResolveRequest(LowBitsOfNumberOrBoolean(message["id"]), std::move(message["result"]));
  } else if (message.contains("error")) {
    RejectRequest(LowBitsOfNumberOrBoolean(message["id"]), message["error"]);
  }
}

// A promise is taken out, so a second reply with its id finds nothing and is dropped. A callback
// is copied and stays registered for more replies; the copy also lets it cancel its own id while
// it runs.
void Client::Impl::ResolveRequest(std::uint64_t id, Json result) {
  if (const auto promise = Take(mutex_, pendingCalls_, id)) {
    promise->set_value(std::move(result));
  } else if (const ReplyCallback callback = Copy(mutex_, callbacks_, id)) {
    callback(id, std::move(result));
  }
}

// The content of the error goes no further: a future or a callback sees null, just as for a result
// that is null.
void Client::Impl::RejectRequest(std::uint64_t id, const Json&) { ResolveRequest(id, nullptr); }

// Concerns calls with a future only; callbacks stay registered and are not told. The swap empties
// the map at once, so WaitIdle can return before the last exception is set.
void Client::Impl::FailPendingCalls(const std::exception_ptr& failure) {
  decltype(pendingCalls_) failed;
  {
    const std::lock_guard lock(mutex_);
    failed.swap(pendingCalls_);
  }
  for (const auto& [id, promise] : failed) {
    try {
      promise->set_exception(failure);
    } catch (const std::future_error&) {
      // Someone has fulfilled it through GetPending.
    }
  }
}

}  // namespace WebSocketServer
