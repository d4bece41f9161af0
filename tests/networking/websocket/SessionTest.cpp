/*
 * Checks the client's WebSocket session from the handshake to its end, with the test playing the
 * peer frame by frame. The client's hooks put text into an inbox and echo raw messages, so a test
 * waits for a message to arrive and does not sleep. A text that goes through to the hook also
 * marks that earlier messages have been handled. Several tests pin down what becomes of
 * outstanding calls: a normal close leaves them pending until the client is destroyed, while a
 * broken session fails them with its cause.
 */
#include <boost/asio/streambuf.hpp>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "networking/websocket/Client.h"
#include "tests/support/BothTransports.h"
#include "tests/support/Files.h"
#include "tests/support/Waiting.h"

namespace WebSocketServer {
namespace {

using namespace Testing;
using Json = nlohmann::json;
using testing::ContainsRegex;

// For use on a callable, which the matcher runs itself. The text is matched against the message of
// the exception.
auto ThrowsError(const testing::Matcher<std::string>& text) {
  return testing::ThrowsMessage<Client::Error>(text);
}

// Collects text messages, and echoes raw ones.
class TestClient : public Client {
 public:
  using Client::Client;
  // The session has to end while `messages` exists and the hooks still resolve to this class. By
  // the time the base destructor runs, both are gone.
  ~TestClient() override { EndSession(); }

  void OnMessage(const std::string& text) override {
    // The two kinds are treated differently: an exception derived from std::exception costs only
    // this message, while a foreign one such as an int breaks the session.
    if (text == "throw") throw std::runtime_error("from the hook");
    if (text == "throw other") throw 7;
    messages.Put(text);
  }

  void OnRawMessage(StreamBuffer& buffer, bool binary) override { Write(buffer, binary); }

  Inbox<std::string> messages;
};

class SessionTest : public BothTransports {
 protected:
  Connection Open(Client& client, bool raw = false) {
    // Open does not return before the handshake is answered, so it needs its own thread while this
    // one accepts and upgrades the connection.
    auto opened = std::async(std::launch::async, [&] { return client.Open("/chat?a=1", raw); });
    Connection peer = listener_.Accept();
    upgrade_ = peer.AcceptWebSocket();
    EXPECT_TRUE(opened.get());
    return peer;
  }

  // Returns once the client has handled everything sent so far, none of which may have reached its hook.
  void Sync(Connection& peer) {
    peer.Send("sync");
    EXPECT_EQ(client_->messages.Take(), "sync");
  }

  static void Reply(Connection& peer, std::uint64_t id, const std::string& rest) {
    // The rest brings its own leading comma: for id 5, a rest of ,"result":1 gives
    // {"id":5,"result":1}.
    peer.Send(R"({"id":)" + std::to_string(id) + rest + "}");
  }

  static void Fill(Client::StreamBuffer& buffer, const std::string& bytes) { std::ostream(&buffer) << bytes; }

  // Held by pointer so that a test can destroy or replace the client while the peer is still
  // there.
  std::unique_ptr<TestClient> client_ = std::make_unique<TestClient>(address_);
  HTTPRequest upgrade_;
};

RUN_OVER_BOTH_TRANSPORTS(SessionTest);

TEST_P(SessionTest, OpensSendsInOrderAndCloses) {
  client_->SetHeader("A", "1");
  client_->SetHeaders({{"User-Agent", "ours"}});
  Connection peer = Open(*client_);
  EXPECT_EQ(upgrade_.target, "/chat?a=1");
  EXPECT_EQ(upgrade_.Field("Host"), "peer.test");
  EXPECT_EQ(upgrade_.Field("A"), "1");
  EXPECT_EQ(upgrade_.Field("User-Agent"), "ours");
  EXPECT_EQ(upgrade_.Field("Sec-WebSocket-Extensions"), "");
  EXPECT_EQ(peer.ServerName(), address_.secure ? "peer.test" : "");

  Client::StreamBuffer buffer;
  Fill(buffer, "\xFF");
  client_->Send("one");
  client_->Write(buffer, true);
  client_->Send("two");
  // Closing does not discard what was queued before it, and the second call has no effect, as the
  // single log line for CloseSession shows at the end.
  client_->Close();
  client_->Close();
  // Write leaves the caller's buffer as it was.
  EXPECT_EQ(buffer.size(), 1);
  EXPECT_THAT([&] { client_->Send("three"); }, ThrowsError("WriteOnClosedSocket"));

  for (const WebSocketMessage& message : {WebSocketMessage{"one"}, {"\xFF", true}, {"two"}})
    EXPECT_EQ(peer.Receive(), message);
  EXPECT_FALSE(peer.Receive());
  EXPECT_EQ(peer.CloseCode(), 1000);
  ASSERT_TRUE(log_.Shows("connection deleted "));
  EXPECT_THAT(log_.Text(), ContainsRegex("Open WS#[0-9]+ = /chat\\?a=1\nConnect peer.test @ .*\n"
                                         "WS handshake WS#[0-9]+ : OK\nOpenSession /chat\\?a=1\n<<one\n.*"
                                         "async_close completed on WS#[0-9]+\nconnection deleted "));
  EXPECT_EQ(log_.Count("SocketClient::CloseSession WS#"), 1);
}

TEST_P(SessionTest, OpenFailsWithoutAnUpgrade) {
  EXPECT_FALSE(Client({"peer.test", 1, address_.secure}).Open("/", false));
  EXPECT_EQ(log_.Count("Connect FAILED WS#"), 1);

  Client forging(address_);
  forging.SetHeader("A", "secret\r\nB: 1");
  // Unlike the HTTP calls, which throw for a forged header, Open reports it as false, and the
  // header's text must not reach the log.
  EXPECT_FALSE(forging.Open("/", false));
  EXPECT_FALSE(Client(address_).Open("/a b", false));
  EXPECT_EQ(log_.Count("secret"), 0);

  // Accept hands over the oldest connection, so finding this target on it proves that neither of
  // the refused attempts above had connected.
  auto opened = std::async(std::launch::async, [&] { return client_->Open("/first-to-arrive", false); });
  Connection peer = listener_.Accept();
  EXPECT_EQ(peer.ReadRequest()->target, "/first-to-arrive");
  peer.Write(ResponseText(403, ""));
  EXPECT_FALSE(opened.get());
  EXPECT_FALSE(client_->IsOpen());
  EXPECT_THAT([&] { client_->Notify("m", 1); }, ThrowsError("WriteOnClosedSocket"));
}

TEST_P(SessionTest, CallsAndNotificationsAreExactOnTheWire) {
  Connection peer = Open(*client_);
  std::uint64_t id = 0;
  // An array cannot take the "sid" member. The call has already been given its id by then, but
  // must not stay behind as pending.
  EXPECT_THROW(client_->Call("m", 7, Json::array(), id), Json::type_error);
  EXPECT_FALSE(client_->GetPending(id));
  EXPECT_THROW(client_->Notify("\xFF", 7), Json::type_error);

  // The second argument replaces the "sid" in the parameters, so 7 is sent and not 1.
  client_->Call("é", 7, {{"sid", 1}, {"a", 1}});
  client_->Call("m", 0);
  client_->Notify("m", 7, {{"a", 1}});
  client_->Notify("m", 7);
  // Without a session argument the parameters go out as they are, here null, and no "sid" is
  // added.
  client_->Notify("m", Json());
  // The ids go on from the call that failed. The first message received is the one with id + 1, so
  // nothing was sent for the two that threw.
  for (const std::string& text : {
           R"({"id":)" + std::to_string(id + 1) + R"(,"method":"é","params":{"a":1,"sid":7}})",
           R"({"id":)" + std::to_string(id + 2) + R"(,"method":"m","params":{"sid":0}})",
           std::string(R"({"method":"m","params":{"a":1,"sid":7}})"),
           std::string(R"({"method":"m","params":{"sid":7}})"),
           std::string(R"({"method":"m","params":null})"),
       }) {
    EXPECT_EQ(peer.Receive(), WebSocketMessage{text});
  }
}

TEST_P(SessionTest, RepliesReachTheirCalls) {
  Connection peer = Open(*client_);
  std::uint64_t first = 0;
  auto resolved = client_->Call("m", 0, {}, first);
  auto rejected = client_->Call("m", 0);
  auto cancelled = client_->Call("m", 0);
  Inbox<Json> results;
  // A call with a callback stays registered after a reply and can receive more. This one cancels
  // itself when it gets null, which is how an error arrives.
  client_->Call("m", 0, {}, [&](std::uint64_t id, const Json& result) {
    results.Put(result);
    if (result.is_null()) client_->Cancel(id);
  });
  // Ids are consecutive, so this is the third call, whose future is `cancelled`.
  client_->Cancel(first + 2);

  // A reply with neither result nor error settles nothing, and the call goes on waiting.
  Reply(peer, first, "");
  Sync(peer);
  EXPECT_TRUE(client_->GetPending(first));

  Reply(peer, first + 2, R"(,"result":1)");
  Reply(peer, first + 1, R"(,"error":{"code":1})");
  // When a reply has both, the result counts. The second reply to the same call comes too late and
  // is dropped.
  Reply(peer, first, R"(,"result":{"x":1},"error":{})");
  Reply(peer, first, R"(,"result":2)");
  // Returns although the call with the callback is still registered, so it waits for the calls
  // with a future and not for that one.
  client_->WaitIdle();
  EXPECT_EQ(resolved.get(), (Json{{"x", 1}}));
  // An error reply does not throw here but yields null. The cancelled call is the one whose future
  // throws, as its promise is gone.
  EXPECT_EQ(rejected.get(), nullptr);
  EXPECT_THROW(cancelled.get(), std::future_error);

  // The error makes the callback cancel the call, so the third reply finds no one.
  for (const char* rest : {R"(,"result":1)", R"(,"error":2)", R"(,"result":3)"}) Reply(peer, first + 3, rest);
  Sync(peer);
  EXPECT_EQ(results.Take(), 1);
  EXPECT_EQ(results.Take(), nullptr);
  EXPECT_TRUE(results.IsEmpty());
}

TEST_P(SessionTest, OtherMessagesReachTheHookAndBadOnesAreDropped) {
  Connection peer = Open(*client_);
  // An object with a method goes to the hook even if it looks like a reply. Text that starts with
  // a brace arrives rewritten, with sorted keys and no blanks, while the one with a leading blank
  // and the array arrive as they were sent.
  const std::pair<std::string, std::string> delivered[] = {
      {R"({"method": "event", "id": 3, "result": 1})", R"({"id":3,"method":"event","result":1})"},
      {R"({ "x": 1 })", R"({"x":1})"},
      {R"( { "id": 1 })", R"( { "id": 1 })"},
      {"[1, 2]", "[1, 2]"},
  };
  for (const auto& [sent, received] : delivered) {
    peer.Send(sent);
    EXPECT_EQ(client_->messages.Take(), received);
  }

  const std::string deep = R"({"a":)" + std::string(200'000, '[') + std::string(200'000, ']') + "}";
  for (const char* text : {"", "# remark", "{", "{} x", R"({"id":"1","result":0})", deep.c_str(), "throw"})
    peer.Send(text);
  // The length byte announces a key of five bytes, but two follow.
  peer.Send("\5ab", true);
  // The session has to survive all of these messages, including the exception from the hook.
  Sync(peer);
  EXPECT_EQ(log_.Count("empty message?\n"), 1);
  EXPECT_EQ(log_.Count("parsing of message["), 6);
  EXPECT_EQ(log_.Count("parsing of message[5] failed : from the hook\n"), 1);
}

TEST_P(SessionTest, AnAttachmentIsHandedOutOnce) {
  Connection peer = Open(*client_);
  // The escape needs its three digits, since "\37" would be read as one character. The envelope
  // has the key 7.2, the name "old" and the payload "gone", and the next one with the same key
  // replaces it.
  peer.Send("\0037.2\3oldgone", true);
  peer.Send("\0037.2\4name\xFF!", true);
  Sync(peer);
  // Both parts of the key count, so 7.0 does not find 7.2, and the failed attempt does not use it
  // up.
  EXPECT_FALSE(client_->TakeBinary(7, 0));
  const auto attachment = client_->TakeBinary(7, 2);
  ASSERT_TRUE(attachment);
  EXPECT_EQ(attachment->name, "name");
  EXPECT_THAT(attachment->data, testing::ElementsAre(0xFF, '!'));
  EXPECT_FALSE(client_->TakeBinary(7, 2));
  EXPECT_EQ(log_.Count(">> 7.2 / name / 2\n"), 1);
}

TEST_P(SessionTest, RawModePassesEverythingOnAndAHookMayWrite) {
  Connection peer = Open(*client_, true);
  // In raw mode text is not parsed, so a remark and half an object come back unchanged. The binary
  // message is larger than 16 MiB, the default limit of Beast's WebSocket stream for incoming
  // messages.
  for (const WebSocketMessage& message : {WebSocketMessage{"# {"}, {BinaryData(17'000'000), true}, {"{}"}}) {
    peer.Send(message.data, message.binary);
    EXPECT_TRUE(peer.Receive() == message);
  }
}

TEST_P(SessionTest, AnswersAPing) {
  Connection peer = Open(*client_);
  peer.Write("\x89\x02hi");
  Sync(peer);
  // A close frame whose two bytes of payload hold the code 0x03E8, which is 1000.
  peer.Write("\x88\x02\x03\xE8");
  const std::string frames = peer.ReadToEnd();  // each has a head of two bytes and a mask of four
  // Two frames of 2 + 4 + 2 bytes each: a pong that returns "hi" and a close with its code. The
  // second byte 0x82 is the mask bit plus the length 2.
  ASSERT_EQ(frames.size(), 16);
  EXPECT_EQ(frames.substr(0, 2), "\x8A\x82");
  EXPECT_EQ(frames.substr(8, 2), "\x88\x82");
}

TEST_P(SessionTest, TheDefaultHooksLog) {
  Client plain(address_), raw(address_);
  Connection plainPeer = Open(plain), rawPeer = Open(raw, true);
  plainPeer.Send("hello");
  rawPeer.Send("hello");
  EXPECT_TRUE(log_.Shows("UNHANDLED: hello\n"));
  EXPECT_TRUE(log_.Shows("UNHANDLED RAW MESSAGE\n"));
}

TEST_P(SessionTest, ThePeersCloseEndsTheSessionAndLeavesCallsPending) {
  Connection peer = Open(*client_);
  std::uint64_t id = 0;
  auto call = client_->Call("m", 0, {}, id);
  peer.CloseWebSocket();
  ASSERT_TRUE(log_.Shows("OnClose WS#"));
  EXPECT_FALSE(client_->IsOpen());
  EXPECT_TRUE(client_->GetPending(id));
  // The future fails only now, when the client is destroyed with its promise.
  client_.reset();
  EXPECT_THROW(call.get(), std::future_error);
}

TEST_P(SessionTest, AResetBreaksTheSessionAndFailsItsCalls) {
  Connection peer = Open(*client_);
  const std::shared_future<Json> call = client_->Call("m", 0);
  // Takes the call off the wire, so the reset happens with the call sent and unanswered.
  peer.Receive();
  peer.Reset();
  EXPECT_THAT([&] { call.get(); }, ThrowsError("ReadError"));
  EXPECT_FALSE(client_->IsOpen());
  EXPECT_THAT([&] { client_->Call("m", 0); }, ThrowsError("WriteOnClosedSocket"));
  EXPECT_THAT([&] { client_->Write(Client::StreamBuffer(), true); }, ThrowsError("WriteOnClosedSocket"));
  client_->WaitIdle();
  EXPECT_THAT(log_.Text(),
              ContainsRegex("READ ERROR  : system:104.* : .*\n\\*\\*\\* Broken Session : ReadError\n"));
}

TEST_P(SessionTest, AFailedWriteBreaksTheSessionEvenIfTheHookSwallowsIt) {
  Connection peer = Open(*client_, true);
  const std::shared_future<Json> call = client_->Call("m", 0);
  // Takes the call first, so that the bytes awaited below belong to the echo.
  peer.Receive();
  // The peer does not read the echo, so the write is still under way at the reset, and it is the
  // write that fails and not a read.
  peer.Send(std::string(32'000'000, 'x'));
  peer.AwaitBytes();  // the echo has begun, and is more than the sockets can hold
  peer.Reset();
  EXPECT_THAT([&] { call.get(); }, ThrowsError("WriteError"));
  EXPECT_FALSE(client_->IsOpen());
  EXPECT_THAT(log_.Text(),
              ContainsRegex("WRITE ERROR on WS#[0-9]+ : system:.*\n\\*\\*\\* Broken Session : WriteError\n"));
}

TEST_P(SessionTest, AForeignExceptionFromAHookBreaksTheSession) {
  Connection peer = Open(*client_);
  auto call = client_->Call("m", 0);
  peer.Send("throw other");
  // The waiting call gets the exception from the hook itself, with its own type, and not a
  // Client::Error.
  EXPECT_THROW(call.get(), int);
  EXPECT_FALSE(client_->IsOpen());
}

TEST_P(SessionTest, NoCallOrWriteThatRacesWithABreakIsLeftWaiting) {
  Connection peer = Open(*client_);
  std::vector<std::shared_future<Json>> calls;
  const auto callForever = [&] {
    // Ends when Call throws. A call is stored only if it returned a future, and each of those must
    // be settled by the break.
    for (;;) calls.push_back(client_->Call("m", 0));
  };
  const auto writeForever = [&] {
    for (const Client::StreamBuffer empty;;) client_->Write(empty, true);
  };
  {
    const std::jthread caller([&] { EXPECT_THROW(callForever(), Client::Error); });
    const std::jthread writer([&] { EXPECT_THROW(writeForever(), Client::Error); });
    // Makes sure that both threads are busy before the connection is reset under them.
    for (int i = 0; i < 100; ++i) peer.Receive();
    peer.Reset();
  }
  // Both threads were joined at the end of the block above, so the list can be read without a
  // lock. Either side may notice the break first, hence the two possible causes.
  for (const auto& call : calls) {
    ASSERT_THAT([&] { call.get(); }, ThrowsError(testing::AnyOf("ReadError", "WriteError")));
  }
}

TEST_P(SessionTest, DestructionDoesNotWaitForASilentPeer) {
  Connection silent = Open(*client_);
  // The new client is built first, and the assignment then destroys the old one, whose peer has
  // not answered the close.
  client_ = std::make_unique<TestClient>(address_);
  EXPECT_FALSE(silent.Receive());
  EXPECT_EQ(silent.CloseCode(), 1000);

  const Connection notReading = Open(*client_);
  // More than the sockets can hold, so the message is still being sent when the client goes, and a
  // close frame could not get past it.
  client_->Send(std::string(32'000'000, 'x'));
  client_.reset();
}

}  // namespace
}  // namespace WebSocketServer
