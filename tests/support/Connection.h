#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/Certificates.h"

// Blocking sockets for the tests' side of a conversation. Failed writes are ignored, and a failed read gives
// nothing.
namespace Testing {

struct HTTPRequest {
  std::string method;
  std::string target;
  std::string head;  // the request line and the fields, up to and with the empty line
  std::string body;

  // Empty when there is no such field.
  std::string Field(std::string_view name) const;
};

struct HTTPResponse {
  int status = 0;  // 0 when none came
  std::string head;
  std::string body;

  std::string Text() const { return head + body; }
};

// A complete response. Each of `fields` ends with CR LF.
std::string ResponseText(int status, std::string_view body, std::string_view fields = "");

// A complete request.
std::string RequestText(std::string_view method, std::string_view target, std::string_view body = "");

struct WebSocketMessage {
  std::string data;
  bool binary = false;

  bool operator==(const WebSocketMessage&) const = default;
};

// One end of a connection. One thread at a time may use it, but any may call Interrupt.
class Connection {
 public:
  class Impl;
  explicit Connection(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

  // A plain connection to `address`, from the address `from` if one is given. Throws when it is refused.
  static Connection To(std::uint16_t port, const std::string& address = "127.0.0.1",
                       const std::string& from = "");

  void Write(std::string_view bytes);
  std::optional<HTTPRequest> ReadRequest();
  HTTPResponse ReadResponse();
  HTTPResponse Exchange(std::string_view request);

  // Returns once there is something to read.
  void AwaitBytes();

  // Everything up to the end of the connection.
  std::string ReadToEnd();

  // Reads an upgrade request, accepts it and returns it.
  HTTPRequest AcceptWebSocket();
  std::optional<WebSocketMessage> Receive();
  void Send(std::string_view data, bool binary = false);

  // Says goodbye and waits for the answer.
  void CloseWebSocket();

  // The code of the other side's goodbye.
  int CloseCode() const;

  // The host that the caller named in its TLS handshake.
  std::string ServerName() const;

  void Close();      // with a FIN, and no TLS goodbye
  void Reset();      // with a RST
  void Interrupt();  // ends a blocked read

 private:
  std::shared_ptr<Impl> impl_;
};

// A listening port, for both address families.
class Listener {
 public:
  // Port 0 is any free one.
  explicit Listener(Security security, std::uint16_t port = 0);
  ~Listener();

  std::uint16_t Port() const;

  // The next connection. TLS starts with its first read or write. Throws after Interrupt.
  Connection Accept();

  // Any thread.
  void Interrupt();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Testing
