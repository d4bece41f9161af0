/*
 * Holds HTTP, WebSocket or raw byte conversations with blocking Asio and Beast calls. They read
 * and write through Wire, which picks plain TCP or TLS at each transfer, so the code above it is
 * the same for both. HTTP reads may take in more than one message; the surplus waits in a buffer
 * for the next HTTP read or ReadToEnd. Failed reads and writes leave their error in the
 * connection's Impl, while connecting and accepting throw.
 */
#include "tests/support/Connection.h"

#include <sys/socket.h>

#include <limits>
#include <mutex>
#include <sstream>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "networking/Asio.h"
#include "networking/Immortal.h"

namespace Testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;
using boost::system::error_code;

namespace {

// Blocking calls do their work in the calling thread, so nothing has to run this context.
asio::io_context& IoContext() {
  static WebSocketServer::Immortal<asio::io_context> context;
  return *context;
}

// A blocking stream that is plain, or the server's side of TLS.
class Wire {
 public:
  using executor_type = tcp::socket::executor_type;

  Wire(tcp::socket connected, asio::ssl::context* context) : socket(std::move(connected)) {
    WebSocketServer::DisableNagle(socket);
    if (context) tls.emplace(socket, *context);
  }

  executor_type get_executor() { return socket.get_executor(); }

  template <class Buffers>
  std::size_t read_some(const Buffers& buffers, error_code& error) {
    return Transfer(error, [&](auto& stream) { return stream.read_some(buffers, error); });
  }

  template <class Buffers>
  std::size_t write_some(const Buffers& buffers, error_code& error) {
    return Transfer(error, [&](auto& stream) { return stream.write_some(buffers, error); });
  }

  // Beast wants to see the throwing forms, and does not call them.
  template <class Buffers>
  std::size_t read_some(const Buffers&);
  template <class Buffers>
  std::size_t write_some(const Buffers&);

  // The connection stays up after a WebSocket goodbye: ending it is the test's choice.
  friend void teardown(beast::role_type, Wire&, error_code& error) { error = {}; }
  friend void beast_close_socket(Wire&) {}

  tcp::socket socket;
  // Refers to the socket above, so it is declared after it, and a Wire must stay where it was
  // built.
  std::optional<asio::ssl::stream<tcp::socket&>> tls;

 private:
  template <class Operation>
  std::size_t Transfer(error_code& error, Operation operation) {
    if (!tls) return operation(socket);
    // The handshake waits for the first transfer, so a slow or silent caller holds up its own
    // connection and not Accept. Its result is kept: after a failure, each later transfer reports
    // the same error and moves no bytes.
    if (!handshake_) tls->handshake(asio::ssl::stream_base::server, handshake_.emplace());
    error = *handshake_;
    return error ? 0 : operation(*tls);
  }

  std::optional<error_code> handshake_;
};

template <class Header>
std::string HeadOf(const Header& header) {
  std::ostringstream text;
  text << header;
  return text.str();
}

HTTPRequest AsRequest(http::request<http::string_body> message) {
  return {message.method_string(), message.target(), HeadOf(message.base()), std::move(message.body())};
}

}  // namespace

class Connection::Impl {
 public:
  Impl(tcp::socket socket, asio::ssl::context* context) : wire(std::move(socket), context) {
    // Beast sizes its reads by the spare capacity, so room made now allows larger reads from the
    // start.
    buffer.reserve(65'536);
  }

  template <bool isRequest>
  std::optional<http::message<isRequest, http::string_body>> Read() {
    http::parser<isRequest, http::string_body> parser;
    // Beast's default limits would refuse large messages. The body is unlimited here, and the
    // header may take 1 << 20 = 1,048,576 bytes.
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    parser.header_limit(1 << 20);
    http::read(wire, buffer, parser, error);
    // A peer that closes between two messages also ends here, as an end-of-stream error.
    if (error) return std::nullopt;
    return parser.release();
  }

  Wire wire;
  beast::flat_buffer buffer;
  // Refers to wire, so it must come after it. The false leaves out support for compressed
  // messages.
  beast::websocket::stream<Wire&, false> webSocket{wire};
  error_code error;
  std::mutex closing;  // keeps Interrupt off a descriptor that is being closed
};

std::string HTTPRequest::Field(std::string_view name) const {
  std::istringstream lines(head);
  const std::string start = std::string(name) + ": ";
  for (std::string line; std::getline(lines, line);) {
    // Names match in any case, and the first match wins. getline drops the LF but leaves the CR,
    // hence the last - 1: "Host: a.test" with its CR has 13 characters, the start has 6, and 13 -
    // 6 - 1 = 6 gives "a.test".
    if (boost::istarts_with(line, start)) return line.substr(start.size(), line.size() - start.size() - 1);
  }
  return "";
}

std::string ResponseText(int status, std::string_view body, std::string_view fields) {
  return "HTTP/1.1 " + std::to_string(status) + " Any\r\n" + std::string(fields) +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

std::string RequestText(std::string_view method, std::string_view target, std::string_view body) {
  return std::string(method) + " " + std::string(target) +
         " HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

Connection Connection::To(std::uint16_t port, const std::string& address, const std::string& from) {
  const tcp::endpoint endpoint(asio::ip::make_address(address), port);
  tcp::socket socket(IoContext(), endpoint.protocol());
  // Binding has to come before connecting. Port 0 lets the system choose, and `from` must be of
  // the same address family as `address`.
  if (!from.empty()) socket.bind({asio::ip::make_address(from), 0});
  socket.connect(endpoint);
  return Connection(std::make_shared<Impl>(std::move(socket), nullptr));
}

void Connection::Write(std::string_view bytes) {
  asio::write(impl_->wire, asio::buffer(bytes), impl_->error);
}

std::optional<HTTPRequest> Connection::ReadRequest() {
  auto message = impl_->Read<true>();
  if (!message) return std::nullopt;
  return AsRequest(std::move(*message));
}

HTTPResponse Connection::ReadResponse() {
  auto message = impl_->Read<false>();
  if (!message) return {};
  return {static_cast<int>(message->result_int()), HeadOf(message->base()), std::move(message->body())};
}

HTTPResponse Connection::Exchange(std::string_view request) {
  Write(request);
  return ReadResponse();
}

// Watches the socket itself and takes nothing from it. Bytes already in the buffer or the TLS
// layer do not count, while the peer's closing does end the wait.
void Connection::AwaitBytes() { impl_->wire.socket.wait(tcp::socket::wait_read, impl_->error); }

std::string Connection::ReadToEnd() {
  // Starts with the surplus of earlier HTTP reads, and the read then appends to it. That read
  // stops only on an error, so the usual end of the connection is one too.
  std::string bytes = beast::buffers_to_string(impl_->buffer.data());
  impl_->buffer.clear();
  asio::read(impl_->wire, asio::dynamic_buffer(bytes), impl_->error);
  return bytes;
}

HTTPRequest Connection::AcceptWebSocket() {
  auto message = impl_->Read<true>();
  if (!message) return {};
  // Zero lifts Beast's limit on the size of a message.
  impl_->webSocket.read_message_max(0);
  // The request is already parsed, so Beast only has to check it and write the answer.
  impl_->webSocket.accept(*message, impl_->error);
  return AsRequest(std::move(*message));
}

std::optional<WebSocketMessage> Connection::Receive() {
  beast::flat_buffer message;
  impl_->webSocket.read(message, impl_->error);
  if (impl_->error) return std::nullopt;
  return WebSocketMessage{beast::buffers_to_string(message.data()), impl_->webSocket.got_binary()};
}

void Connection::Send(std::string_view data, bool binary) {
  impl_->webSocket.binary(binary);
  impl_->webSocket.write(asio::buffer(data), impl_->error);
}

void Connection::CloseWebSocket() {
  impl_->webSocket.close(beast::websocket::close_code::normal, impl_->error);
}

// Set once a read or close has taken in the other side's close frame; 0 before that.
int Connection::CloseCode() const { return impl_->webSocket.reason().code; }

std::string Connection::ServerName() const {
  auto& tls = impl_->wire.tls;
  // Null for a plain connection or a caller that named no host. The name comes with the handshake,
  // so something must be read or written first.
  const char* name = tls ? SSL_get_servername(tls->native_handle(), TLSEXT_NAMETYPE_host_name) : nullptr;
  return name ? name : "";
}

void Connection::Close() {
  const std::lock_guard lock(impl_->closing);
  impl_->wire.socket.close(impl_->error);
}

void Connection::Reset() {
  // Lingering for zero seconds makes the close drop unsent data and send a RST in place of a FIN.
  const linger none{1, 0};
  setsockopt(impl_->wire.socket.native_handle(), SOL_SOCKET, SO_LINGER, &none, sizeof none);
  Close();
}

// Shutting down wakes a blocked read but keeps the descriptor, which remains for Close to release.
// After Close the handle is invalid, and the call merely fails.
void Connection::Interrupt() {
  const std::lock_guard lock(impl_->closing);
  ::shutdown(impl_->wire.socket.native_handle(), SHUT_RDWR);
}

struct Listener::Impl {
  tcp::acceptor acceptor;
  std::optional<asio::ssl::context> tls;
};

// The acceptor listens as soon as it is constructed, so callers can connect before Accept is
// called; the system queues them.
Listener::Listener(Security security, std::uint16_t port)
    : impl_(std::make_unique<Impl>(Impl{tcp::acceptor(IoContext(), {tcp::v6(), port}), std::nullopt})) {
  if (security == Security::Plain) return;
  const Credentials credentials = CredentialsFor(security);
  auto& context = impl_->tls.emplace(asio::ssl::context::tls_server);
  context.use_certificate_chain(asio::buffer(credentials.certificate));
  context.use_private_key(asio::buffer(credentials.key), asio::ssl::context::pem);
}

Listener::~Listener() = default;

// Asks the socket, so that a request for port 0 yields the port really given.
std::uint16_t Listener::Port() const { return impl_->acceptor.local_endpoint().port(); }

Connection Listener::Accept() {
  auto* context = impl_->tls ? &*impl_->tls : nullptr;
  return Connection(std::make_shared<Connection::Impl>(impl_->acceptor.accept(), context));
}

// On Linux this makes a blocked accept fail, and Accept then throws. The acceptor stays open until
// the Listener goes.
void Listener::Interrupt() { ::shutdown(impl_->acceptor.native_handle(), SHUT_RDWR); }

}  // namespace Testing
