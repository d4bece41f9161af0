#include "networking/Transport.h"

#include <boost/asio/ssl/host_name_verification.hpp>

namespace WebSocketServer {
namespace {

// Called for every certificate of the chain. The name is looked for in the server's own only.
bool VerifyCertificate(const std::string& host, bool preverified, asio::ssl::verify_context& context) {
  return preverified && asio::ssl::host_name_verification(host)(preverified, context);
}

// Reading through the stream also finds what TLS holds in its buffers, and passes over TLS's own records.
template <class Stream>
bool HasNothingToRead(Stream& stream) {
  error_code error;
  if (!SocketOf(stream).non_blocking()) SocketOf(stream).non_blocking(true, error);
  if (error) return false;
  char byte = 0;
  stream.read_some(asio::buffer(&byte, 1), error);
  return error == asio::error::would_block;
}

}  // namespace

void InitializeTls() { OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT, nullptr); }

std::unique_ptr<asio::ssl::context> MakeTlsContext() {
  InitializeTls();
  auto context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls);
  context->set_default_verify_paths();
  return context;
}

std::unique_ptr<TlsStream> MakeTlsStream(asio::io_context& ioContext, asio::ssl::context& tlsContext,
                                         const std::string& host) {
  auto stream = std::make_unique<TlsStream>(ioContext, tlsContext);
  stream->set_verify_mode(asio::ssl::verify_peer);
  stream->set_verify_callback([host](bool preverified, asio::ssl::verify_context& context) {
    return VerifyCertificate(host, preverified, context);
  });
  if (!SSL_set_tlsext_host_name(stream->native_handle(), host.c_str())) {
    throw boost::system::system_error(asio::error::invalid_argument, "server name");
  }
  return stream;
}

bool IsQuiet(tcp::socket& socket) { return HasNothingToRead(socket); }
bool IsQuiet(TlsStream& stream) { return HasNothingToRead(stream); }

void ShutDown(tcp::socket& socket) {
  error_code ignored;
  socket.shutdown(tcp::socket::shutdown_both, ignored);
}

void ShutDown(TlsStream& stream) {
  error_code error;
  SocketOf(stream).non_blocking(true, error);
  if (!error) stream.shutdown(error);
  ShutDown(SocketOf(stream));
}

}  // namespace WebSocketServer
