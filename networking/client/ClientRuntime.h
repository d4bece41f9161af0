#pragma once

#include <functional>

namespace boost::asio {
class io_context;
}

// What all XHRClients of the process share: an I/O context, the one thread that runs it, and the connection
// pool. Everything here is thread-safe.
namespace WebSocketServer {

class ConnectionPool;

// Only the first call does anything, and none after the shutdown.
void StartClientRuntime();

// Calls `use` with the pool, and holds the shutdown off meanwhile. Throws std::runtime_error unless the
// runtime is running.
void WithConnectionPool(const std::function<void(ConnectionPool&)>& use);

// Null before the start and after the shutdown.
boost::asio::io_context* ClientIoContext();

// Closes the idle connections, waits for the exchanges under way and joins the thread. It also runs at exit.
void ShutdownClientRuntime();

}  // namespace WebSocketServer
