/*
 * Runs a real server and checks its replies byte for byte, along with its log, size limits,
 * time-outs and choice of ports. The fixture's /echo handler is steered by the query of the
 * request, and /slow blocks until the test puts a status into an inbox, which lets a test hold the
 * server at a known point. The captured log serves as a signal too: a test waits for a target to
 * show up there before it takes the next step. Where time has to pass, a second server that stops
 * by itself acts as the clock.
 */
#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <gmock/gmock.h>

#include "networking/server/XHRServer.h"
#include "tests/networking/server/RunningServer.h"
#include "tests/support/CapturedOutput.h"

namespace WebSocketServer {
namespace {

using namespace Testing;
using testing::HasSubstr;

// A path without a handler is answered without the Server field that replies for a handler's path
// carry.
const std::string kNotFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";

// Overrides handleGet alone, so other verbs on its path show what the server does by default,
// which is 405.
class FunctionHandler : public Handler {
 public:
  using Function = std::function<int(const Request&, Reply&)>;
  explicit FunctionHandler(Function get) : get_(std::move(get)) {}
  int handleGet(const Request& request, Reply& reply) override { return get_(request, reply); }

 private:
  Function get_;
};

class XHRServerTest : public testing::Test {
 protected:
  XHRServerTest() {
    // The body and the type are set before the status is parsed, so a status that std::stoi
    // rejects throws when both are already in the reply.
    Serve("/echo", [](const auto& request, auto& reply) {
      *reply.body << request.body;
      if (request.query.contains("type")) reply.contentType = request.query.at("type");
      return request.query.contains("status") ? std::stoi(request.query.at("status")) : 200;
    });
    Serve("/slow", [this](const auto&, auto&) { return release_.Take(); });
  }

  void Serve(const std::string& path, const FunctionHandler::Function& get) {
    server_.addHandler(path, [get] { return std::make_shared<FunctionHandler>(get); });
  }

  // A server with a start time-out of 0 that nobody calls stops at its second tick.
  static void WaitForTwoTicks() {
    XHRServer clock;
    // A failed ASSERT returns from this function only, and the calling test goes on.
    ASSERT_TRUE(RunningServer(clock, {{}, {}, 0, false}).Stops());
  }

  static XHRServer::TOptions OnPort(const char* text) { return {text, {}, {}, false}; }

  // Declared before the server, so it is destroyed after it and outlives whatever the server still
  // logs.
  const CapturedLog log_;
  Inbox<int> release_;  // the status that /slow waits for
  XHRServer server_;
};

TEST_F(XHRServerTest, ResponsesAreExactOnTheWire) {
  const auto served = [](const std::string& status, const std::string& rest) {
    return "HTTP/1.1 " + status + "\r\nServer: XHRServer\r\n" + rest;
  };
  const std::string empty = "Content-Length: 0\r\n\r\n";
  const std::string hi = "Content-Length: 2\r\n\r\nhi";
  // The reason text is OK for whatever status the handler returns, even 404, and 7 is padded to
  // 007. The statuses 304, 1000 and -1 and an exception all turn into 500 EXC with the body kept.
  // The content type survives for 304 but not for 1000 or the exception. A "Connection: close"
  // does not end the connection, since the requests after it are still answered.
  const std::pair<std::string, std::string> cases[] = {
      {RequestText("GET", "/echo?type=a/b", "hi"), served("200 OK", "Content-Type: a/b\r\n" + hi)},
      {RequestText("GET", "/echo?status=404", "hi"), served("404 OK", hi)},
      {RequestText("GET", "/echo?status=204"), served("204 OK", empty)},
      {RequestText("GET", "/echo?status=7"), served("007 OK", empty)},
      {RequestText("GET", "/echo?status=304&type=a/b", "hi"),
       served("500 EXC", "Content-Type: a/b\r\n" + hi)},
      {RequestText("GET", "/echo?status=1000&type=a/b", "hi"), served("500 EXC", hi)},
      {RequestText("GET", "/echo?status=-1"), served("500 EXC", empty)},
      {RequestText("GET", "/echo?status=throw&type=a/b", "hi"), served("500 EXC", hi)},
      {RequestText("PATCH", "/echo/a"), served("405 OK", empty)},
      {RequestText("OPTIONS", "/echo"), served("405 OK", empty)},
      {RequestText("BREW", "/echo"), served("405 OK", empty)},
      {"GET /echo HTTP/1.0\r\nConnection: close\r\n\r\n", served("200 OK", empty)},
      {"GET /other HTTP/1.0\r\n\r\n", "HTTP/1.0 404 Not Found\r\n" + empty},
      {RequestText("GET", "/other"), kNotFound},
  };
  RunningServer running(server_);
  Connection connection = running.Connect();
  std::string expected;
  // The requests are all written before a reply is read, so the replies also have to come in the
  // order of the requests.
  for (const auto& [request, response] : cases) {
    connection.Write(request);
    expected += response;
  }
  // Text that is not HTTP gets no reply and ends the connection, which is what lets ReadToEnd
  // return.
  connection.Write("not HTTP\r\n\r\n");
  EXPECT_EQ(connection.ReadToEnd(), expected);
}

TEST_F(XHRServerTest, HandsTheHandlerTheDecodedRequest) {
  Inbox<Handler::Request> requests;
  Serve("/see/it", [&](const auto& request, auto&) { return requests.Put(request), 200; });
  RunningServer running(server_);
  // The %2F is decoded before the handler is looked up, so it matches /see/it. Field names keep
  // their case as keys, so A and a are separate, and of the two A fields the first one counts. The
  // chunks "ab" and "c" arrive joined.
  running.Connect().Exchange(
      "GET /see%2Fit/a%20b?x=1 HTTP/1.1\r\nA: 1\r\na: 2\r\nA: 3\r\nTransfer-Encoding: chunked\r\n\r\n"
      "2\r\nab\r\n1\r\nc\r\n0\r\n\r\n");
  const Handler::Request request = requests.Take();
  EXPECT_EQ(request.path, "/see/it/a b");
  EXPECT_EQ(request.query, (QueryMap{{"x", "1"}}));
  EXPECT_EQ(request.headers.at("A"), "1");
  EXPECT_EQ(request.headers.at("a"), "2");
  EXPECT_EQ(request.body, "abc");
}

TEST_F(XHRServerTest, LogsRequestsWithoutTheirBodies) {
  {
    // The inner scope ends the server before the log is read, so that its last line is in the log.
    RunningServer running(server_, OnPort("8000"));
    Connection connection = running.Connect();
    connection.Exchange(RequestText("OPTIONS", "/echo?a=%41", "secret"));
    connection.Exchange(RequestText("PATCH", "/echo/%41"));
    connection.Exchange(
        "GET /echo HTTP/1.1\r\nContent-Type: binary/octet-stream\r\nContent-Length: 2\r\n\r\nhi");
  }
  // The pattern has to match the whole log, so an extra line, or the text "secret", would fail it.
  // The request line shows the target as it was sent, while the complaint about PATCH shows the
  // decoded path. A binary body appears as its size, but the reply's body is logged in full.
  EXPECT_THAT(log_.Text(),
              testing::MatchesRegex("Accept 8000\n[0-9]+>> OPTIONS : /echo\\?a=%41\n"
                                    "handleRequestTask: Invalid verb 7\n[0-9]+<< \n"
                                    "[0-9]+>> PATCH : /echo/%41\nUndefined method PATCH /echo/A\n[0-9]+<< \n"
                                    "[0-9]+>> GET : /echo : BINARY 2\n[0-9]+<< hi\nshutdown\n"));
}

TEST_F(XHRServerTest, ANotFoundWaitsOnlyForItsOwnConnection) {
  RunningServer running(server_);
  Connection busy = running.Connect();
  busy.Write(RequestText("GET", "/slow") + RequestText("GET", "/behind"));
  // The second request has been read although /slow has not returned, so its 404 is now waiting
  // behind the first reply.
  ASSERT_TRUE(log_.Shows("/behind"));
  Connection other = running.Connect();
  EXPECT_EQ(other.Exchange(RequestText("GET", "/other")).Text(), kNotFound);
  other.Write(RequestText("GET", "/slow"));

  release_.Put(201);
  EXPECT_EQ(busy.ReadResponse().status, 201);
  EXPECT_EQ(busy.ReadResponse().Text(), kNotFound);
  // The other connection's /slow still has no status at this point, and that must not hold up a
  // 404 here.
  EXPECT_EQ(busy.Exchange(RequestText("GET", "/again")).Text(), kNotFound);
  release_.Put(202);
  EXPECT_EQ(other.ReadResponse().status, 202);
}

TEST_F(XHRServerTest, DropsOversizedRequestsAndGoesOn) {
  const auto headerOf = [](std::size_t size) {
    const std::string start = "GET /echo HTTP/1.1\r\nA: 1\r\nB: ";
    // Fills field B so that the header, with its last four bytes, is exactly `size` long. The
    // start takes 29 bytes, so a size of 8'192 needs 8'159 times x.
    return start + std::string(size - start.size() - 4, 'x') + "\r\n\r\n";
  };
  const auto bodyOf = [](std::size_t size) { return RequestText("GET", "/echo", std::string(size, 'x')); };
  // The body is empty here, and the excess sits in the trailer after the last chunk.
  const std::string hugeTrailer =
      "GET /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nA: " + std::string(70'000, 'x') +
      "\r\n\r\n";

  RunningServer running(server_);
  // Status 0 means that the connection ended without a reply. The first two are one byte over the
  // limit for a header and for a body, and the same requests one byte shorter get 200 below. Each
  // request needs a new connection because a refused one loses its own.
  for (const std::string& request : {headerOf(8'193), bodyOf(1'048'577), hugeTrailer}) {
    EXPECT_EQ(running.Connect().Exchange(request).status, 0);
  }
  for (const std::string& request : {headerOf(8'192), bodyOf(1'048'576)}) {
    EXPECT_EQ(running.Connect().Exchange(request).status, 200);
  }
  EXPECT_THAT(log_.Text(), HasSubstr("async_read failed : header limit exceeded\n"));
  EXPECT_THAT(log_.Text(), HasSubstr("async_read failed : body limit exceeded\n"));
}

TEST_F(XHRServerTest, AnswersWhatIsQueuedBeforeItStops) {
  RunningServer running(server_);
  Connection connection = running.Connect();
  connection.Write(RequestText("GET", "/slow") + RequestText("GET", "/echo/last"));
  // Shutting down before the second request has been read would not test that queued requests are
  // answered.
  ASSERT_TRUE(log_.Shows("/echo/last"));
  server_.shutdown();
  WaitForTwoTicks();
  // Two ticks after the call to shutdown this server has not logged its stop, because /slow still
  // holds it.
  EXPECT_EQ(log_.Count("shutdown\n"), 1) << "only the clock's";
  release_.Put(201);
  EXPECT_TRUE(running.Stops());
  // Both replies were sent before the server stopped, so they can still be read from the socket
  // afterwards.
  EXPECT_EQ(connection.ReadResponse().status, 201);
  EXPECT_EQ(connection.ReadResponse().status, 200);
  EXPECT_THROW(running.Connect(), std::runtime_error);
}

TEST_F(XHRServerTest, TheIdleTimeOutCountsFromTheFirstConnection) {
  // The second option is the idle time-out. With 0 it would end the server during the two ticks if
  // it counted from the start, and the connection below would fail.
  RunningServer running(server_, {{}, 0, {}, false});
  WaitForTwoTicks();
  const Connection first = running.Connect();
  EXPECT_TRUE(running.Stops());
}

TEST_F(XHRServerTest, AfterAConnectionOnlyTheIdleTimeOutCounts) {
  // The start time-out of 0 would stop the server at its second tick, but the connection made in
  // time puts the idle time-out of 600 in its place.
  RunningServer running(server_, {{}, 600, 0, false});
  Connection connection = running.Connect();
  WaitForTwoTicks();
  EXPECT_EQ(running.Connect().Exchange(RequestText("GET", "/echo")).status, 200);
}

TEST(XHRServerPorts, ThePortTextChoosesTheListeners) {
  // A single port is read like a number with leading blanks, a sign and trailing text allowed, and
  // is cut to 16 bits: 70000 - 65536 = 4464. A range includes both ends, and one that ends at
  // 65535 must not wrap round. A reversed range or a second dash gives no listener, yet the server
  // runs and reports port 0.
  const std::pair<const char*, std::vector<std::uint16_t>> cases[] = {
      {"70000", {4464}},
      {" +8000x", {8000}},
      {"+8001-8003", {8001, 8002, 8003}},
      {"65534-65535", {65534, 65535}},
      {"8005-8004", {}},
      {"1-2-3", {}},
      {"1--2", {}},
  };
  // The threads are joined when this vector goes, which is before `cases` does.
  std::vector<std::jthread> atOnce;  // each stop takes a tick
  for (const auto& [text, ports] : cases) {
    atOnce.emplace_back([text = text, ports = ports] {
      XHRServer server;
      const RunningServer running(server, {text, {}, {}, false});
      EXPECT_EQ(server.port(), ports.empty() ? 0 : ports.front()) << text;
      for (const auto port : ports)
        EXPECT_EQ(Connection::To(port).Exchange(RequestText("GET", "/")).status, 404);
    });
  }
}

TEST_F(XHRServerTest, RunThrowsWhenItCannotListen) {
  // Occupies the second port of the range 8000-8001, so that listening fails after the first port
  // has been opened.
  const Listener taken(Security::Plain, 8001);
  server_.setOnListening([] { ADD_FAILURE() << "it claims to listen"; });
  EXPECT_THROW(server_.run(OnPort("abc")), std::invalid_argument);
  EXPECT_THROW(server_.run(OnPort("99999999999")), std::out_of_range);
  // The ends of a range are converted strictly: an empty end or 65536 is an error here, whereas a
  // single port would be cut to 16 bits.
  EXPECT_THROW(server_.run(OnPort("8000-")), boost::bad_lexical_cast);
  EXPECT_THROW(server_.run(OnPort("8000-65536")), boost::bad_lexical_cast);
  EXPECT_THROW(server_.run(OnPort("8000-8001")), std::runtime_error);
  // The failed run must have given back port 8000.
  EXPECT_THROW(Connection::To(8000), std::runtime_error);
}

}  // namespace
}  // namespace WebSocketServer
