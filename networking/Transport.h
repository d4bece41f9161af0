#pragma once

#include <memory>
#include <string>

#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>

#include "networking/Asio.h"

// The two kinds of client connection, tcp::socket and TlsStream, and the one place that sets up TLS.
namespace WebSocketServer {

using TlsStream = asio::ssl::stream<tcp::socket>;

// Keeps OpenSSL from tearing itself down at exit, when the clients' threads may still be using it. The
// clients call it themselves; a program that uses OpenSSL on its own must call it before that.
void InitializeTls();

// A context that trusts the certificates in OpenSSL's default locations.
std::unique_ptr<asio::ssl::context> MakeTlsContext();

// A stream, not yet connected, whose handshake names `host` and accepts only a trusted chain for that host.
std::unique_ptr<TlsStream> MakeTlsStream(asio::io_context& ioContext, asio::ssl::context& tlsContext,
                                         const std::string& host);

inline tcp::socket& SocketOf(tcp::socket& socket) { return socket; }
inline tcp::socket& SocketOf(TlsStream& stream) { return stream.next_layer(); }

// Whether a connection between two exchanges is still open, and the peer has sent nothing since the last one.
// Never blocks, and leaves the socket in non-blocking mode. A connection that is not quiet is of no further
// use.
bool IsQuiet(tcp::socket& socket);
bool IsQuiet(TlsStream& stream);

// Tells the peer that the connection ends, without waiting for its answer. Errors are ignored.
void ShutDown(tcp::socket& socket);
void ShutDown(TlsStream& stream);

}  // namespace WebSocketServer
