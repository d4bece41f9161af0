/*
 * Checks the client's HTTP calls against a peer that the test plays by hand. An operation runs on
 * a second thread while the test accepts the connection, reads the request and writes raw bytes as
 * the reply, then collects the result from a future. Whether a connection is reused shows in how
 * the peer gets the next request: through peer_ if it is, or through a new Accept if not. Failures
 * of the connection or the reply come back as status 404, while texts that cannot form a valid
 * request throw.
 */
#include <future>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "networking/websocket/Client.h"
#include "tests/support/BothTransports.h"
#include "tests/support/Files.h"
#include "tests/support/HTTPPeer.h"

namespace WebSocketServer {
namespace {

using namespace Testing;
using Json = nlohmann::json;

const std::string kNoBody;

// A stream buffer that may be unable to seek, misstate its length, or fail where its bytes end.
class OddBuffer : public std::stringbuf {
 public:
  struct Oddity {
    bool seekable = true;
    // Added to the position that a seek from the end reports, so 1 claims one byte more than the
    // buffer has.
    int lengthError = 0;
    bool failsAtEnd = false;
  };

  OddBuffer(const std::string& bytes, Oddity oddity) : std::stringbuf(bytes, std::ios::in), oddity_(oddity) {}

  // The bytes consumed so far, which holds because a string buffer keeps its whole content in one
  // get area.
  std::streamoff Position() { return gptr() - eback(); }

 private:
  // tellg also comes through here, so a buffer that is not seekable cannot even tell its position.
  pos_type seekoff(off_type offset, std::ios::seekdir from, std::ios::openmode mode) override {
    if (!oddity_.seekable) return -1;
    return std::stringbuf::seekoff(offset, from, mode) +
           off_type(from == std::ios::end ? oddity_.lengthError : 0);
  }

  // Called when the get area is used up, so the bytes themselves are delivered before the failure.
  int_type underflow() override {
    if (oddity_.failsAtEnd) throw std::runtime_error("the disk has gone");
    return std::stringbuf::underflow();
  }

  const Oddity oddity_;
};

class HTTPChannelTest : public BothTransports {
 protected:
  template <class Operation>
  static auto Start(Operation operation) {
    return std::async(std::launch::async, operation);
  }

  // Answers the request of `operation` with `text` on a new connection, which it leaves in peer_.
  Response AnswerOnNewConnection(const std::function<Response()>& operation, const std::string& text,
                                 bool hangUp = false) {
    auto response = Start(operation);
    // Accept waits for a new connection, so a client that reused its old one would not get past
    // this point.
    peer_ = listener_.Accept();
    EXPECT_TRUE(peer_->ReadRequest());
    peer_->Write(text);
    // Closing makes a reply that is shorter than its stated length count as cut off. Otherwise the
    // client would go on waiting for the rest.
    if (hangUp) peer_->Close();
    return response.get();
  }

  Client client_{address_};
  std::optional<Connection> peer_;
  const std::function<Response()> get_ = [this] { return client_.Get("/", kNoBody); };
  // The stream lives in this call alone, so it relies on PutStream being done with it on return.
  const std::function<Response()> putStream_ = [this] {
    std::istringstream body("ab");
    return client_.PutStream("/", body);
  };
};

RUN_OVER_BOTH_TRANSPORTS(HTTPChannelTest);

TEST_P(HTTPChannelTest, EveryOperationIsExactOnTheWireAndSharesOneConnection) {
  const std::string text = "ab";
  const Json json{{"b", 1}, {"a", 2}};
  // Beast puts its own version number into this text, so an upgrade of the library changes what is
  // expected here.
  const std::string agent = "User-Agent: Boost.Beast/351\r\n";
  const std::string asText = "Content-Type: */*\r\n" + agent + "Content-Length: 2\r\n\r\nab";
  // The keys are sent in sorted order, not as written above, which makes 13 bytes.
  const std::string asJson =
      "Content-Type: application/json\r\n" + agent + "Content-Length: 13\r\n\r\n" + R"({"a":2,"b":1})";
  const std::string binary = "Content-Type: binary/octet-stream\r\n";
  const auto out = std::make_shared<std::stringstream>();
  // Wraps the operations that return a bare status and write the body to `out`, so that they fit
  // into the same table as those returning a Response.
  const auto withOut = [&](int status) { return Response{status, out}; };
  std::istringstream empty;

  const std::tuple<std::function<Response()>, std::string, std::string> cases[] = {
      {[&] { return client_.Get("/", text); }, "GET", asText},
      {[&] { return client_.Put("/", text); }, "PUT", asText},
      {[&] { return client_.Post("/", text); }, "POST", asText},
      {[&] { return client_.Delete("/", text); }, "DELETE", asText},
      {[&] { return client_.Patch("/", text); }, "PATCH", asText},
      {[&] { return client_.Options("/", ""); }, "OPTIONS",
       "Content-Type: */*\r\n" + agent + "Content-Length: 0\r\n\r\n"},
      {[&] { return client_.Get("/", json); }, "GET", asJson},
      {[&] { return client_.Put("/", json); }, "PUT", asJson},
      {[&] { return client_.Post("/", json); }, "POST", asJson},
      {[&] { return client_.Delete("/", json); }, "DELETE", asJson},
      {[&] { return client_.Patch("/", json); }, "PATCH", asJson},
      {[&] { return withOut(client_.Get("/", json, *out)); }, "GET", asJson},
      {[&] { return withOut(client_.Put("/", json, *out)); }, "PUT", asJson},
      {[&] { return withOut(client_.Post("/", json, *out)); }, "POST", asJson},
      {[&] { return withOut(client_.Delete("/", json, *out)); }, "DELETE", asJson},
      {[&] { return withOut(client_.Patch("/", json, *out)); }, "PATCH", asJson},
      {[&] { return withOut(client_.Get("/", *out).status); }, "GET", binary + agent + "\r\n"},
      {putStream_, "PUT", binary + "Content-Length: 2\r\n\r\nab"},
      {[&] { return client_.PutStream("/", empty); }, "PUT", binary + "Content-Length: 0\r\n\r\n"},
      {[&] {
         // A header set by the caller replaces the default whatever its case. This row comes last
         // because the headers stay with the client and would show up in later requests.
         return client_.SetHeaders({{"content-type", "a/b"}, {"A", "1"}}), putStream_();
       },
       "PUT", "A: 1\r\ncontent-type: a/b\r\nContent-Length: 2\r\n\r\nab"},
  };
  // Opens the connection that the whole table then uses. There is no further Accept, so a client
  // that connected anew would leave ReadRequest without its request.
  AnswerOnNewConnection(get_, ResponseText(200, ""));
  EXPECT_EQ(peer_->ServerName(), address_.secure ? "peer.test" : "");
  for (const auto& [operation, verb, rest] : cases) {
    // The stream is shared by the rows, so without this the next body would follow the previous
    // one.
    out->str("");
    auto pending = Start(operation);
    const HTTPRequest request = peer_->ReadRequest().value();
    EXPECT_EQ(request.head + request.body, verb + " / HTTP/1.1\r\nHost: peer.test\r\n" + rest);
    peer_->Write(ResponseText(418, "tea"));
    const Response response = pending.get();
    EXPECT_EQ(response.status, 418);
    EXPECT_EQ(response.body->str(), "tea");
  }
  EXPECT_EQ(log_.Count("\nPOST / : ab\n"), 1);
  EXPECT_EQ(log_.Count("RESPONSE  418 : tea\n"), 3);
}

TEST_P(HTTPChannelTest, AResponseThatCannotBeReadWholeIs404) {
  const std::string large = ResponseText(200, std::string(8'388'609, 'x'));
  // The reply's header may take 16'384 bytes for Get but 8'192 for PutStream, and one byte more
  // gives 404. The large body is one byte over 8 MiB, which Get accepts and PutStream refuses.
  const std::tuple<std::function<Response()>, std::string, int> cases[] = {
      {get_, ResponseWithHeaderOf(16'384), 200},
      {get_, ResponseWithHeaderOf(16'385), 404},
      {putStream_, ResponseWithHeaderOf(8'192), 200},
      {putStream_, ResponseWithHeaderOf(8'193), 404},
      {get_, large, 200},
      {putStream_, large, 404},
      {get_, large.substr(0, 100), 404},
      {get_, kImpossibleLength, 404},
  };
  for (const auto& [operation, text, status] : cases) {
    const Response response = AnswerOnNewConnection(operation, text, true);
    EXPECT_EQ(response.status, status) << text.size() << " bytes";
    // Only the large reply that arrives whole has a body. What was read of a failed reply must not
    // be handed out.
    EXPECT_EQ(response.body->view().empty(), status == 404 || text != large);
  }
}

TEST_P(HTTPChannelTest, ASpoiltConnectionIsReplaced) {
  // Each line leaves a connection that must not be used again, and the Accept of the next line
  // proves that it was not. The causes are, in turn, a peer that hung up, a reply that is not
  // HTTP, an announced close and a surplus reply. The surplus one would otherwise be taken for the
  // answer to the next request.
  AnswerOnNewConnection(get_, ResponseText(200, ""), true);
  EXPECT_EQ(AnswerOnNewConnection(get_, "nonsense\r\n\r\n").status, 404);
  EXPECT_EQ(AnswerOnNewConnection(get_, ResponseText(201, "", "Connection: close\r\n")).status, 201);
  EXPECT_EQ(AnswerOnNewConnection(get_, ResponseText(202, "") + ResponseText(200, "")).status, 202);
  EXPECT_EQ(AnswerOnNewConnection(putStream_, ResponseText(403, "")).status, 403);
}

TEST_P(HTTPChannelTest, RefusesTextsThatCouldForgeARequest) {
  EXPECT_THROW(client_.Options("/a b", ""), std::invalid_argument);
  // Setting the header is accepted, and the line break in it is refused when a request is built
  // from it.
  client_.SetHeader("A", "1\r\nB: 2");
  EXPECT_THROW(putStream_(), std::invalid_argument);
}

TEST_P(HTTPChannelTest, SendsTheRestOfAStreamOrNothingComplete) {
  const std::string bytes = BinaryData(1'000'000);
  // A length that can be measured has to be right: one byte too many or too few leaves the request
  // incomplete. A stream that cannot seek has no length to check and still arrives, unless reading
  // it fails.
  const std::pair<OddBuffer::Oddity, bool> cases[] = {
      {{}, true},
      {{.seekable = false}, true},
      {{.lengthError = 1}, false},
      {{.lengthError = -1}, false},
      {{.failsAtEnd = true}, false},
      {{.seekable = false, .failsAtEnd = true}, false},
  };
  for (const auto& [oddity, arrives] : cases) {
    OddBuffer buffer(bytes, oddity);
    std::istream body(&buffer);
    // Moves the stream past its start, so the body has to be the remaining 999'990 bytes.
    body.ignore(10);
    auto response = Start([&] { return client_.PutStream("/", body); });
    Connection peer = listener_.Accept();
    const std::optional<HTTPRequest> request = peer.ReadRequest();
    EXPECT_EQ(request.has_value(), arrives);
    EXPECT_TRUE(!request || request->body == bytes.substr(10));
    // The announced close makes the client connect again for the next row. In the failing rows the
    // status is 404 whatever is written here.
    peer.Write(ResponseText(200, "", "Connection: close\r\n"));
    EXPECT_EQ(response.get().status, arrives ? 200 : 404);
    EXPECT_EQ(body.bad(), !arrives);
  }
}

TEST_P(HTTPChannelTest, ASeekableStreamIsNotReadAhead) {
  constexpr std::streamoff kSize = 64'000'000;
  // Opens the connection first, so that the upload below arrives on peer_.
  AnswerOnNewConnection(get_, ResponseText(200, ""));
  OddBuffer buffer(std::string(kSize, 'x'), {});
  std::istream body(&buffer);
  auto response = Start([&] { return client_.PutStream("/", body); });
  peer_->AwaitBytes();
  peer_->Reset();
  EXPECT_EQ(response.get().status, 404);
  // The peer stopped the upload as soon as it had begun. A client that loaded the stream before
  // sending would have moved to its end.
  EXPECT_LT(buffer.Position(), kSize / 2);
}

TEST(SecureConnector, RefusesBadCertificates) {
  const CapturedLog log;
  const auto answer = [](const HTTPRequest&) { return ResponseText(200, ""); };
  const HTTPPeer trusted(Security::Tls, 8443, answer), untrusted(Security::TlsUntrusted, 8444, answer);
  EXPECT_EQ(Client({"peer.test", 8443, true}).Get("/", kNoBody).status, 200);
  // The first address has a trusted certificate for another host name, the second the right name
  // but an untrusted certificate.
  for (const Address& address : {Address{"alias.test", 8443, true}, Address{"peer.test", 8444, true}}) {
    Client client(address);
    EXPECT_EQ(client.Get("/", kNoBody).status, 404);
    EXPECT_FALSE(client.Open("/", false));
    // One failure comes from Get and one from Open, so both go through the same check.
    EXPECT_EQ(log.Count("Could not connect " + address.host + " : handshake: certificate verify failed"), 2);
  }
}

}  // namespace
}  // namespace WebSocketServer
