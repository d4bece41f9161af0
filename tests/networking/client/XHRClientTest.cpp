/*
 * Checks the client against a peer that the test plays by hand, over plain connections and over
 * TLS. The client sends requests and calls back by itself, while the test accepts the connection,
 * reads the request and writes the response; the inbox carries the result back to the test.
 * Whether a connection was reused shows in where the next request arrives: on the old connection
 * or on one that has to be accepted. Clients share one pool, so a test has to know whether an idle
 * connection is left before it starts the next request.
 */
#include <gmock/gmock.h>

#include "networking/client/XHRClient.h"
#include "tests/support/BothTransports.h"
#include "tests/support/Files.h"
#include "tests/support/Waiting.h"

namespace WebSocketServer {
namespace {

using namespace Testing;

class XHRClientTest : public BothTransports {
 protected:
  XHRClient::Callback Deliver() {
    // The callback keeps a pointer to the fixture, so a request must be finished before its test
    // ends. The response is copied into the inbox.
    return [this](const std::shared_ptr<Response>& response) { responses_.Put(*response); };
  }

  void Get(const Address& address) { client_.Get(address, "/", "", TMediaType::Any, Deliver()); }

  // Starts a request, and returns the new connection on which it has arrived.
  Connection GetOnNewConnection() {
    Get(address_);
    // This works only if the pool has no usable connection for the address, since a reused one
    // would leave nothing to accept.
    Connection connection = listener_.Accept();
    EXPECT_TRUE(connection.ReadRequest());
    return connection;
  }

  // Answers, and waits until the client has handed the connection back to the pool.
  Response Answer(Connection& connection, const std::string& text) {
    // Counted before the write, because the line may appear as soon as the response is out. It is
    // logged for closed connections as well as cached ones. Waiting for the response alone would
    // not do: the next request could start before the connection is back, and open another.
    const std::size_t before = log_.Count("Disconnect &");
    connection.Write(text);
    EXPECT_TRUE(log_.Shows("Disconnect &", before + 1));
    return responses_.Take();
  }

  Inbox<Response> responses_;
  XHRClient client_;
};

RUN_OVER_BOTH_TRANSPORTS(XHRClientTest);

TEST_P(XHRClientTest, RequestsAreExactOnTheWireAndShareOneConnection) {
  // A GET without a body has no Content-Length, while the other verbs send a length of 0. A type
  // is named only along with a body, and the unknown type 9 is left out.
  const struct {
    decltype(&XHRClient::Get) operation;
    std::string verb, body;
    TMediaType type;
    std::string fields;
  } cases[] = {
      {&XHRClient::Get, "GET", "", TMediaType::Json, ""},
      {&XHRClient::Get, "GET", "ab", TMediaType::Any, "Content-Type: */*\r\nContent-Length: 2\r\n"},
      {&XHRClient::Post, "POST", "", TMediaType::Json, "Content-Length: 0\r\n"},
      {&XHRClient::Put, "PUT", "ab", TMediaType::Json,
       "Content-Type: application/json\r\nContent-Length: 2\r\n"},
      {&XHRClient::Patch, "PATCH", "ab", TMediaType::Binary,
       "Content-Type: binary/octet-stream\r\nContent-Length: 2\r\n"},
      {&XHRClient::Delete, "DELETE", "ab", TMediaType{9}, "Content-Length: 2\r\n"},
      {&XHRClient::Options, "OPTIONS", "", TMediaType::Any, "Content-Length: 0\r\n"},
  };
  // This first exchange leaves an idle connection behind, on which the requests below then arrive.
  Connection connection = GetOnNewConnection();
  EXPECT_EQ(connection.ServerName(), address_.secure ? "peer.test" : "");
  Answer(connection, ResponseText(200, ""));
  // Each request comes from a new client, so the connection must belong to the shared pool and not
  // to one client.
  for (const auto& [operation, verb, body, type, fields] : cases) {
    (XHRClient().*operation)(address_, "/a%20b?c", body, type, Deliver());
    const HTTPRequest request = connection.ReadRequest().value();
    EXPECT_EQ(request.head + request.body, verb + " /a%20b?c HTTP/1.1\r\nHost: peer.test\r\n" +
                                               "User-Agent: Boost.Beast/351\r\nAccept: */*\r\n" + fields +
                                               "\r\n" + body);
    Answer(connection, ResponseText(200, ""));
  }

  client_.SetHeaders({{"accept", "old"}, {"Z", "1\t2"}});
  // The second call adds to the first: Z stays and accept gets its new value. The names are sent
  // in byte order, capitals first, and accept takes the place of the default Accept.
  client_.SetHeaders({{"accept", "a/b"}, {"Content-Type", "c/d"}});
  Get(address_);
  EXPECT_EQ(connection.ReadRequest()->head,
            "GET / HTTP/1.1\r\nHost: peer.test\r\nUser-Agent: Boost.Beast/351\r\n"
            "Content-Type: c/d\r\nZ: 1\t2\r\naccept: a/b\r\n\r\n");
  Answer(connection, ResponseText(200, ""));
}

TEST_P(XHRClientTest, DeliversAnyWholeResponse) {
  const std::string large = BinaryData(10'000'000);
  // A 204 has no body even without a length. A header of 16,384 bytes is the largest that passes;
  // the next test shows that one byte more fails.
  const std::tuple<std::string, int, std::string> cases[] = {
      {ResponseText(303, "there", "Location: /there\r\n"), 303, "there"},
      {"HTTP/1.1 204 Nothing\r\n\r\n", 204, ""},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n1\r\nc\r\n0\r\n\r\n", 200, "abc"},
      {ResponseWithHeaderOf(16'384), 200, ""},
      {ResponseText(200, large), 200, large},
  };
  for (const auto& [text, status, body] : cases) {
    Connection connection = GetOnNewConnection();
    const Response response = Answer(connection, text);
    EXPECT_EQ(response.status, status);
    // Compared inside EXPECT_TRUE, so that a failure prints 50 characters and not ten million.
    EXPECT_TRUE(response.body->view() == body) << text.substr(0, 50);
    // Spoils the idle connection, so that the next round gets a new one.
    connection.Close();
  }
}

TEST_P(XHRClientTest, AResponseThatCannotBeReadIs500) {
  const std::string hugeTrailer =
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nA: " + std::string(70'000, 'x') + "\r\n\r\n";
  // In order: nothing at all, no HTTP, a header one byte too long, a response that breaks off, an
  // impossible length and a trailer beyond the limit.
  for (const std::string& text :
       {std::string(), std::string("nonsense\r\n\r\n"), ResponseWithHeaderOf(16'385),
        ResponseText(200, "abc").substr(0, 40), kImpossibleLength, hugeTrailer}) {
    Connection connection = GetOnNewConnection();
    connection.Write(text);
    connection.Close();
    const Response response = responses_.Take();
    EXPECT_EQ(response.status, 500) << text.substr(0, 50);
    // A failed exchange has no body object at all, so a callback has to look at the status before
    // it uses the body.
    EXPECT_FALSE(response.body);
  }
}

TEST_P(XHRClientTest, ARequestThatCannotBeSentIs404) {
  Get({"nowhere.test", address_.port, address_.secure});
  EXPECT_EQ(responses_.Take().status, 404);
  Get({"peer.test", 1, address_.secure});
  EXPECT_EQ(responses_.Take().status, 404);
  // A failed lookup logs two lines with the same error, the second from the connect step. The
  // refused port adds only a connect line, with a system error.
  EXPECT_THAT(log_.Text(),
              testing::ContainsRegex("Could not resolve asio.netdb:1.*\nCould not connect asio.netdb:1"));
  EXPECT_EQ(log_.Count("Could not connect system:111\n"), 1);

  Connection connection = GetOnNewConnection();
  Answer(connection, ResponseText(200, ""));
  // The request goes out on the idle connection. Its body is far larger than socket buffers
  // usually hold, so the write is still under way when the peer resets after the first bytes.
  client_.Put(address_, "/", std::string(32'000'000, 'x'), TMediaType::Any, Deliver());
  connection.AwaitBytes();
  connection.Reset();
  const Response response = responses_.Take();
  EXPECT_EQ(response.status, 404);
  EXPECT_FALSE(response.body);
  EXPECT_EQ(log_.Count("OnWritten error : "), 1);
}

TEST_P(XHRClientTest, TheReadTimeOutGives503) {
  // The largest value must not overflow into a deadline that has already passed.
  client_.SetTimeout(INT64_MAX);
  Connection connection = GetOnNewConnection();
  // The close keeps this connection out of the pool, so that the next request needs a new one.
  EXPECT_EQ(Answer(connection, ResponseText(200, "", "Connection: close\r\n")).status, 200);

  client_.SetTimeout(20);
  connection = GetOnNewConnection();
  // The header never ends, so the time-out falls in the middle of a response. The client then
  // reports 503 and hangs up.
  connection.Write("HTTP/1.1 200 OK\r\n");
  EXPECT_EQ(responses_.Take().status, 503);
  EXPECT_EQ(connection.ReadToEnd(), "");
}

TEST_P(XHRClientTest, KeepsAConnectionOnlyWhileItIsGood) {
  Connection connection = GetOnNewConnection();
  // Each round starts with one request waiting for its answer and leaves another one behind.
  // Neither a capitalised Close nor HTTP/1.0 ends the connection, so the next request has to
  // arrive on it.
  for (const std::string& text : {ResponseText(200, "", "Connection: Close\r\n"),
                                  std::string("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n")}) {
    Answer(connection, text);
    Get(address_);
    ASSERT_TRUE(connection.ReadRequest());
  }

  // These three end it: the exact word close, bytes beyond the response, and a 103, which is taken
  // as the whole answer.
  for (const std::string& text :
       {ResponseText(200, "", "Connection: close\r\n"), ResponseText(200, "") + "stray",
        std::string("HTTP/1.1 103 Early Hints\r\n\r\n")}) {
    Answer(connection, text);
    EXPECT_EQ(connection.ReadToEnd(), "");
    connection = GetOnNewConnection();
  }

  // Here the connection goes bad only after it is back in the pool. The functions refer to the
  // variable, so each spoils the connection that was assigned last.
  const std::function<void()> whileIdle[] = {[&] { connection.Close(); }, [&] { connection.Reset(); },
                                             [&] { connection.Write(ResponseText(408, "")); }};
  for (const auto& spoil : whileIdle) {
    EXPECT_EQ(Answer(connection, ResponseText(200, "")).status, 200);
    spoil();
    connection = GetOnNewConnection();
  }
  EXPECT_EQ(Answer(connection, ResponseText(200, "")).status, 200);
}

TEST_P(XHRClientTest, RefusesTextsThatCouldForgeARequest) {
  for (const char* target : {"/a b", "/a\r\nX: 1", "/a\x7F"}) {
    // The exception comes from the call itself, so the callback is not used to report a bad
    // target.
    EXPECT_THROW(client_.Get(address_, target, "", TMediaType::Any, Deliver()), std::invalid_argument);
  }
  EXPECT_THROW(Get({"peer.test\r\nX: 1", address_.port, address_.secure}), std::invalid_argument);
  for (const HeaderMap& headers : {HeaderMap{{"A\t", "secret"}}, HeaderMap{{"A", "secret\n"}}}) {
    // Headers add up within a client, so a shared one would carry the first bad header into the
    // second case. SetHeaders accepts them; it is Get that throws, and its message must not show
    // the value.
    XHRClient client;
    client.SetHeaders(headers);
    EXPECT_THAT([&] { client.Get(address_, "/", "", TMediaType::Any, Deliver()); },
                testing::ThrowsMessage<std::invalid_argument>(testing::Not(testing::HasSubstr("secret"))));
  }
  // No request got as far as its first log line.
  EXPECT_EQ(log_.Count("Request["), 0);
}

TEST_P(XHRClientTest, LogsAnExchangeWithoutItsFields) {
  client_.SetHeader("Token", "secret");
  client_.Post(address_, "/a", "b  c", TMediaType::Any, Deliver());
  Connection connection = listener_.Accept();
  connection.ReadRequest();
  Answer(connection, ResponseText(201, "", "Connection: close\r\n"));
  // Three lines end with the port: the request, the connect and the disconnect. Waiting for the
  // third makes sure that the last line is complete before the text is matched.
  ASSERT_TRUE(log_.Shows(std::to_string(address_.port) + "\n", 3));
  const std::string id = "[0-9]+";
  const std::string key = "peer.test:" + std::to_string(address_.port);
  // The start of the worker thread is optional, since an earlier test in the same process may have
  // caused it. The double blank of the body is folded to one.
  EXPECT_THAT(log_.Text(),
              testing::ContainsRegex(
                  "Request\\[" + id + "\\] : " + key + "\n(start workerthread\n)?resolved " + id +
                  "\nConnecting " + id + "\nConnected " + id + " : " + key + "\n" +
                  (address_.secure ? "Handshake OK " + id + "\n" : "") + "<<" + id +
                  ":POST /a  b c\n>>OnResponse\\[" + id + "\\] : #=58 : 201\nserver initiated close\n" +
                  "Disconnect &  Close : " + id + " : " + key + "\n"));
  EXPECT_EQ(log_.Count("secret"), 0);
}

}  // namespace
}  // namespace WebSocketServer
