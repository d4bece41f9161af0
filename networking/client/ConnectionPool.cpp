#include "networking/client/ConnectionPool.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>

#include "networking/Log.h"

namespace WebSocketServer {

ConnectionPool::ConnectionPool(asio::io_context& ioContext, std::chrono::seconds idleTimeout,
                               std::string_view logTag)
    : ioContext_(ioContext), idleTimeout_(idleTimeout), logTag_(logTag) {}

ConnectionPool::~ConnectionPool() {
  for (const auto& [key, entries] : idle_) {
    Log(logTag_, kLogProgress, "atexit : closing ", key.first, " : #", entries.size());
    for (const IdleEntry& entry : entries) entry.connection->Shutdown();
  }
}

void ConnectionPool::GetSocket(const Address& address, std::uint64_t requestId, SocketCallback callback) {
  const std::string key = address.host + ":" + std::to_string(address.port);
  if (std::shared_ptr<TSocket> socket = TakeIdle({key, address.secure})) {
    Log(logTag_, kLogProgress, "Reuse ", key, " for ", requestId);
    asio::post(ioContext_, [callback = std::move(callback), socket = std::move(socket)]() mutable {
      OnReuse(callback, std::move(socket));
    });
    return;
  }
  Resolve(std::make_shared<Attempt>(
      Attempt{shared_from_this(), address, {requestId, key}, std::move(callback), nullptr}));
}

void ConnectionPool::Disconnect(std::shared_ptr<TSocket>& socket, bool keep) {
  const std::lock_guard lock(poolMutex_);
  const auto [requestId, key] = OriginOf(*socket);
  Log(logTag_, kLogProgress, keep ? "Disconnect &  Cache : " : "Disconnect &  Close : ", requestId, " : ",
      key);
  if (keep) {
    idle_[{key, socket->Secure() != nullptr}].push_back({socket, Clock::now()});
  } else {
    socket->Shutdown();
    Forget(*socket);
  }
  socket.reset();
}

void ConnectionPool::Forget(const TSocket& socket) {
  const std::lock_guard lock(registryMutex_);
  registry_.erase(&socket);
}

std::size_t ConnectionPool::Size() {
  const std::lock_guard lock(registryMutex_);
  return registry_.size();
}

std::shared_ptr<TSocket> ConnectionPool::TakeIdle(const IdleKey& key) {
  const std::lock_guard lock(poolMutex_);
  const auto list = idle_.find(key);
  if (list == idle_.end()) return nullptr;
  for (auto& entries = list->second; !entries.empty();) {
    IdleEntry entry = std::move(entries.front());
    entries.pop_front();
    if (Clock::now() - entry.returnedAt >= idleTimeout_) {
      Log(logTag_, kLogProgress, "Closing socket that timed out");
    } else if (entry.connection->IsReusable()) {
      return std::move(entry.connection);
    }
    entry.connection->Shutdown();
    Forget(*entry.connection);
  }
  return nullptr;
}

void ConnectionPool::OnReuse(const SocketCallback& callback, std::shared_ptr<TSocket> socket) {
  callback(std::move(socket), {});
}

void ConnectionPool::Resolve(const SharedAttempt& attempt) {
  const Address& address = attempt->address;
  const std::string service = std::to_string(address.port);
  const auto onResolved = [this, attempt](error_code error, const tcp::resolver::results_type& endpoints) {
    OnResolved(attempt, error, endpoints);
  };
  const std::lock_guard lock(poolMutex_);
  if (!resolver_) resolver_.emplace(ioContext_);
  if (address.secure) {
    resolver_->async_resolve(address.host, service, tcp::resolver::address_configured, onResolved);
  } else {
    resolver_->async_resolve(tcp::v4(), address.host, service, tcp::resolver::address_configured, onResolved);
  }
}

void ConnectionPool::OnResolved(const SharedAttempt& attempt, error_code error,
                                const tcp::resolver::results_type& endpoints) {
  if (error) {
    Log(logTag_, kLogFailures, "Could not resolve ", error);
    return OnConnected(attempt, error);
  }
  Log(logTag_, kLogProgress, "resolved ", attempt->origin.requestId);
  try {
    Connect(attempt, endpoints);
  } catch (const std::runtime_error& failure) {
    Log(logTag_, kLogFailures, "Exception during connect", failure.what());
    Fail(*attempt, asio::error::not_connected);
  }
}

void ConnectionPool::Connect(const SharedAttempt& attempt, const tcp::resolver::results_type& endpoints) {
  attempt->socket = std::make_shared<TSocket>();
  TSocket& socket = *attempt->socket;
  Register(socket, attempt->origin);
  Log(logTag_, kLogProgress, "Connecting ", attempt->origin.requestId);
  if (attempt->address.secure) {
    socket.CreateSSLStream(ioContext_, TlsContext(), attempt->address.host);
  } else {
    socket.CreateSocket(ioContext_);
  }
  asio::async_connect(socket.Socket(), endpoints, [this, attempt](error_code error, const tcp::endpoint&) {
    OnConnected(attempt, error);
  });
}

void ConnectionPool::OnConnected(const SharedAttempt& attempt, error_code error) {
  if (error) {
    Log(logTag_, kLogFailures, "Could not connect ", error);
    return Fail(*attempt, error);
  }
  Log(logTag_, kLogProgress, "Connected ", attempt->origin.requestId, " : ", attempt->origin.key);
  DisableNagle(attempt->socket->Socket());
  if (attempt->address.secure) return OnSecureConnected(attempt);
  attempt->callback(std::move(attempt->socket), {});
}

void ConnectionPool::OnSecureConnected(const SharedAttempt& attempt) {
  attempt->socket->Secure()->async_handshake(
      TlsStream::client, [this, attempt](error_code error) { OnHandshake(*attempt, error); });
}

void ConnectionPool::OnHandshake(Attempt& attempt, error_code error) {
  if (error) {
    Log(logTag_, kLogFailures, "Handshake failed ", error);
    return Fail(attempt, error);
  }
  Log(logTag_, kLogProgress, "Handshake OK ", attempt.origin.requestId);
  attempt.callback(std::move(attempt.socket), {});
}

void ConnectionPool::Fail(Attempt& attempt, error_code error) {
  if (attempt.socket) Forget(*attempt.socket);
  attempt.callback(nullptr, error);
}

void ConnectionPool::Register(const TSocket& socket, const Origin& origin) {
  const std::lock_guard lock(registryMutex_);
  registry_.insert_or_assign(&socket, origin);
}

ConnectionPool::Origin ConnectionPool::OriginOf(const TSocket& socket) {
  const std::lock_guard lock(registryMutex_);
  const auto entry = registry_.find(&socket);
  return entry == registry_.end() ? Origin() : entry->second;
}

asio::ssl::context& ConnectionPool::TlsContext() {
  const std::lock_guard lock(registryMutex_);
  if (!tlsContext_) tlsContext_ = MakeTlsContext();
  return *tlsContext_;
}

}  // namespace WebSocketServer
