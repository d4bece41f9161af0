#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "service/cloud/ZelCloudContext.h"
#include "service/events/ZelEventSubscriberServer.h"
#include "tests/support/BothTransports.h"
#include "tests/support/Waiting.h"

namespace CloudQuorral {
namespace {

using namespace Testing;
using namespace std::chrono_literals;

constexpr EventTiming kQuick{.keepAlive = 5ms, .check = 1h, .backOffUnit = 1ms};
constexpr EventTiming kNoKeepAlive{.keepAlive = 1h, .check = 1h, .backOffUnit = 1ms};
const std::string kErrorLine = "Error in Event Subscriber client\n";

class SubscriptionTest : public BothTransports {
 protected:
  auto Collect() {
    return [this](const std::string& event) { events_.Put(event); };
  }

  ZelAddress AddressOf(const std::string& service) const {
    return {service + ".cloud.test", address_.port, address_.secure};
  }

  void StartServer(const EventTiming& timing, const ZelAddress& address) {
    server_ = std::make_unique<ZelEventSubscriberServer>(
        address, "n", "f", "the-token", *logger_, std::make_unique<EventProcessor>(Collect(), "n"), timing);
    server_->Start();
  }

  void StartServer(const EventTiming& timing) { StartServer(timing, AddressOf("events")); }

  // Takes the next subscriber as far as its "Check client" call.
  Connection Accept(Listener& listener) {
    Connection peer = listener.Accept();
    upgrade_ = peer.AcceptWebSocket();
    do {
      check_ = Json::parse(peer.Receive().value().data);
    } while (!check_.contains("method"));
    return peer;
  }

  Connection Accept() { return Accept(listener_); }

  void ExpectEventArrives(Connection& peer, const std::string& event) {
    peer.Send(event);
    EXPECT_EQ(events_.Take(), event);
  }

  // The logger goes right behind the server, so that the sanitizers see whatever outlives it.
  void Destroy() {
    server_.reset();
    logger_ = std::make_unique<TestLogger>();
  }

  const CapturedOutput output_{std::cout};
  Inbox<std::string> events_;
  HTTPRequest upgrade_;
  Json check_;
  std::unique_ptr<ZelLogger> logger_ = std::make_unique<TestLogger>();
  std::unique_ptr<ZelEventSubscriberServer> server_;
};

RUN_OVER_BOTH_TRANSPORTS(SubscriptionTest);

TEST_P(SubscriptionTest, AContextSubscribesOncePerNodeAndDeliversEventsInOrder) {
  std::jthread answersTheClose;
  ZelCloudContext context(AddressOf("repo"), "the-token");
  context.Subscribe("a b?", Collect());
  context.Subscribe("a b?", [](const std::string&) { ADD_FAILURE() << "a second subscription"; });
  Connection peer = Accept();
  EXPECT_EQ(
      upgrade_.target,
      "/api/v1/subscribe/a%20b%3F?filter=(/payloadType%20=%20%22ChildAdded%22%20OR%20/payloadType%20=%20%22"
      "ChildRemoved%22%20OR%20/payloadType%20=%20%22ChildRenamed%22%20OR%20/payloadType%20=%20%22"
      "PropertiesSet%22)%20AND%20/indexed=true");
  const HeaderMap fields{
      {"Host", "events.cloud.test"},
      {"User-Agent", "CloudQuorraling"},
      {"Accept-Encoding", "identity"},
      {"Accept-Language", "nl, en-US;q=0.9"},
      {"Origin", address_.secure ? "https://events.cloud.test" : "http://events.cloud.test"},
      {"OrvuCloud-Token", "the-token"}};
  for (const auto& [name, value] : fields) EXPECT_EQ(upgrade_.Field(name), value);
  EXPECT_EQ(check_, (Json{{"id", check_["id"]}, {"method", "Check client"}, {"params", {{"sid", 0}}}}));

  for (int i = 0; i < 50; ++i) peer.Send(R"({ "n": )" + std::to_string(i) + " }");
  for (int i = 0; i < 50; ++i) EXPECT_EQ(events_.Take(), R"({"n":)" + std::to_string(i) + "}");
  EXPECT_EQ(output_.Count("Received an event:\n{\"n\":49}\n"), 1);
  EXPECT_EQ(output_.Count("Starting EventSubscriberServer\n"), 1);
  EXPECT_EQ(output_.Count("the-token") + log_.Count("the-token"), 0);

  answersTheClose = std::jthread([peer]() mutable {
    EXPECT_FALSE(peer.Receive());
    EXPECT_EQ(peer.CloseCode(), 1000);
  });
}

TEST_P(SubscriptionTest, LogsItsStartAndItsStop) {
  StartServer(kNoKeepAlive);
  Connection peer = Accept();
  server_->Start();
  peer.Send(Json{{"id", check_["id"]}, {"result", true}}.dump());
  ASSERT_TRUE(output_.Shows("waiting 10sec"));
  const std::jthread answersTheClose([&] { peer.Receive(); });
  Destroy();
  EXPECT_EQ(
      output_.Text(),
      "Starting EventSubscriberServer\nStarting Event Subscriber Client\nStart Listening to Events\n"
      "Starting Client Thread\nEvents API: /api/v1/subscribe/n?filter=f\nStarted listening to Events\n"
      "Started checking WS client for read errors\nStarting EventSubscriberServer\n"
      "Started checking WS client: waiting 10sec\n"
      "Stopping EventSubscriberServer\nStopping Event Subscriber Client\nStop Listening to Events\n"
      "Stopped listening to Events\nStopping Client thread\nStopped Client thread\nStop checking WS client\n"
      "Stopped checking WS client\nStop Listening to Events\nStop checking WS client\n"
      "Stopped checking WS client\nStopped EventSubscriberServer\n");
}

TEST_P(SubscriptionTest, AKeepAliveNoticesAConnectionThatHasEnded) {
  StartServer(kQuick);
  Connection peer = Accept();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(peer.Receive(), WebSocketMessage{R"({"msg":"keep alive"})"});
  peer.CloseWebSocket();

  // Once its call is answered, nothing else watches the connection.
  peer = Accept();
  peer.Send(Json{{"id", check_["id"]}, {"error", "unknown method"}}.dump());
  ExpectEventArrives(peer, "after the close");
  peer.Reset();

  peer = Accept();
  ExpectEventArrives(peer, "after the reset");
  EXPECT_EQ(output_.Count(kErrorLine), 2);
  // A tick that falls into the very moment of the end is refused by Send instead.
  EXPECT_EQ(output_.Count("WebSocket is not open\n") + output_.Count("WriteOnClosedSocket\n"), 2);
}

TEST_P(SubscriptionTest, ComesBackAfterTheServiceHasRestarted) {
  const ZelAddress address{"events.cloud.test", 8080, address_.secure};
  std::optional<Listener> service(std::in_place, GetParam(), address.port);
  StartServer(kNoKeepAlive, address);
  Connection peer = Accept(*service);
  service.reset();
  peer.Reset();
  EXPECT_TRUE(output_.Shows("ReadError\n"));

  // The failed connects are followed by waits of 2, 4, 8, 16 and 32 units, none of which can end early.
  const auto start = std::chrono::steady_clock::now();
  const std::string failedConnect = "Error in connecting to Events service\n";
  EXPECT_TRUE(output_.Shows(failedConnect, output_.Count(failedConnect) + 6));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 62 * kNoKeepAlive.backOffUnit);

  peer = Accept(service.emplace(GetParam(), address.port));
  ExpectEventArrives(peer, "back again");
  EXPECT_GE(server_->RestartDelay(), 64);
  peer.Reset();
  peer = Accept(*service);
  EXPECT_EQ(server_->RestartDelay(), 1);
}

TEST(Subscription, BacksOffOnlyAfterFailedConnects) {
  std::vector<std::int64_t> delays;
  for (std::int64_t delay = 1; delays.size() < 10;) delays.push_back(delay = NextRestartDelay(delay, true));
  EXPECT_THAT(delays, testing::ElementsAre(2, 4, 8, 16, 32, 64, 128, 256, 300, 300));
  EXPECT_EQ(NextRestartDelay(300, false), 1);
}

TEST_P(SubscriptionTest, AStopDuringTheConnectHolds) {
  StartServer(kQuick);
  Connection peer = listener_.Accept();
  const std::jthread stopper([this] { server_->Stop(); });
  EXPECT_TRUE(output_.Shows("Stopping Client thread"));
  peer.AcceptWebSocket();
  EXPECT_FALSE(peer.Receive());
}

TEST_P(SubscriptionTest, AStopDoesNotWaitForAPeerThatNeverAnswers) {
  StartServer(kQuick);
  Connection silent = listener_.Accept();
  silent.AwaitBytes();
  Destroy();
  EXPECT_EQ(output_.Count(kErrorLine), 0);
}

TEST_P(SubscriptionTest, AStoppedServerStartsNoClientUntilItIsStartedAgain) {
  StartServer(kNoKeepAlive);
  Connection peer = Accept();
  {
    const std::jthread answersTheClose([&] { peer.Receive(); });
    server_->Stop();
  }
  server_->RestartClient();
  boost::asio::steady_timer later(SharedIoContext(), 2 * kNoKeepAlive.backOffUnit);
  later.async_wait([this](auto) { events_.Put("the restart has been due"); });
  events_.Take();
  EXPECT_EQ(output_.Count("Starting Event Subscriber Client"), 1);

  server_->Start();
  peer = Accept();
  ExpectEventArrives(peer, "event");
  peer.Reset();
}

// The peer takes each connection through another fate, and each server goes after another number of log
// lines.
TEST_P(SubscriptionTest, CanBeDestroyedAtAnyMoment) {
  std::jthread peers([this] {
    for (int fate = 0;; fate = (fate + 1) % 4) {
      try {
        Connection peer = listener_.Accept();
        if (fate != 0) peer.AcceptWebSocket();
        if (fate != 0) peer.Send("event");
        if (fate == 1) peer.CloseWebSocket();
        while (fate == 2 && peer.Receive()) peer.Send("event");
        peer.Reset();
      } catch (const std::runtime_error&) {
        return;
      }
    }
  });
  for (std::size_t lines = 0; lines < 40; ++lines) {
    ZelCloudContext(AddressOf("repo"), "the-token").Subscribe("n", Collect());
    const CapturedOutput output(std::cout);
    StartServer({.keepAlive = 1ms, .check = 1ms, .backOffUnit = 0ms});
    EXPECT_TRUE(output.Shows("\n", lines));
    Destroy();
  }
  listener_.Interrupt();
}

TEST(SubscriptionDeathTest, ExitWhileItRuns) {
  const auto run = [] {
    // Constructed before the shared thread, and so destroyed after its end.
    static ZelCloudContext destroyedAtExit({"repo.cloud.test", 443, true}, "the-token");
    ZelCloudContext neverDestroyed({"repo.cloud.test", 443, true}, "the-token");
    Listener listener(Security::Tls, 443);
    std::vector<Connection> peers;
    for (ZelCloudContext* context : {&destroyedAtExit, &neverDestroyed}) {
      context->Subscribe("n", [](const std::string&) {});
      peers.push_back(listener.Accept());
      peers.back().AcceptWebSocket();
      peers.back().Receive();
      peers.back().Send("event");
    }
    std::exit(0);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace CloudQuorral
