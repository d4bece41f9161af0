#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "networking/Address.h"
#include "networking/client/TSocket.h"

namespace WebSocketServer {

// Hands out connections by host, port and kind: a kept one when there is a good one, else a new one. It has
// no timer; a stale connection is closed by the next request that finds it. Thread-safe. Hold it in a
// shared_ptr: it keeps itself alive while it connects. The I/O context must outlive it.
class ConnectionPool : public std::enable_shared_from_this<ConnectionPool> {
 public:
  // Called exactly once, on the I/O context, with a connection or else an error.
  using SocketCallback = std::function<void(std::shared_ptr<TSocket>, error_code)>;

  ConnectionPool(asio::io_context& ioContext, std::chrono::seconds idleTimeout, std::string_view logTag);

  // Shuts the idle connections down.
  ~ConnectionPool();

  // Never blocks. The connection must come back through Disconnect or Forget.
  void GetSocket(const Address& address, std::uint64_t requestId, SocketCallback callback);

  // Takes `socket` back after a complete exchange, to keep it or to close it.
  void Disconnect(std::shared_ptr<TSocket>& socket, bool keep);

  // Gives up a connection that has failed. It closes with its last holder.
  void Forget(const TSocket& socket);

  // How many connections are idle, in use or being made.
  std::size_t Size();

  asio::io_context& IoContext() { return ioContext_; }

 private:
  using Clock = std::chrono::steady_clock;
  using IdleKey = std::pair<std::string, bool>;  // "host:port", and whether it is TLS

  struct IdleEntry {
    std::shared_ptr<TSocket> connection;
    Clock::time_point returnedAt;
  };

  struct Origin {
    std::uint64_t requestId = 0;  // of the request that made the connection
    std::string key;
  };

  // A connection on its way from the name to the handshake.
  struct Attempt {
    std::shared_ptr<ConnectionPool> pool;
    Address address;
    Origin origin;
    SocketCallback callback;
    std::shared_ptr<TSocket> socket;
  };
  using SharedAttempt = std::shared_ptr<Attempt>;

  std::shared_ptr<TSocket> TakeIdle(const IdleKey& key);
  static void OnReuse(const SocketCallback& callback, std::shared_ptr<TSocket> socket);

  void Resolve(const SharedAttempt& attempt);
  void OnResolved(const SharedAttempt& attempt, error_code error,
                  const tcp::resolver::results_type& endpoints);
  void Connect(const SharedAttempt& attempt, const tcp::resolver::results_type& endpoints);
  void OnConnected(const SharedAttempt& attempt, error_code error);
  void OnSecureConnected(const SharedAttempt& attempt);
  void OnHandshake(Attempt& attempt, error_code error);
  void Fail(Attempt& attempt, error_code error);

  void Register(const TSocket& socket, const Origin& origin);
  Origin OriginOf(const TSocket& socket);
  asio::ssl::context& TlsContext();

  asio::io_context& ioContext_;
  const std::chrono::seconds idleTimeout_;
  const std::string logTag_;

  std::mutex registryMutex_;  // guards the two below; taken after poolMutex_ and the log's lock
  std::unique_ptr<asio::ssl::context> tlsContext_;
  std::map<const TSocket*, Origin> registry_;

  std::mutex poolMutex_;  // guards the two below
  std::optional<tcp::resolver> resolver_;
  std::map<IdleKey, std::deque<IdleEntry>> idle_;  // the oldest first
};

}  // namespace WebSocketServer
