/*
 * Checks which connections the pool hands out again, which it closes and which it forgets. Get
 * asks for a socket and runs the I/O context until nothing is left to do, so the asynchronous
 * steps are over when it returns, and Keep gives a socket back as reusable. No second thread runs
 * the context, which makes the order of events predictable. Much of the evidence is in the
 * captured log, where connections appear under the ids that Get counts up.
 */
#include <gtest/gtest.h>

#include "networking/client/ConnectionPool.h"
#include "networking/client/HTTPSession.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/HTTPPeer.h"

namespace WebSocketServer {
namespace {

using namespace Testing;
using namespace std::chrono_literals;

// The test's own thread runs the I/O context.
class ConnectionPoolTest : public testing::Test {
 protected:
  void MakePool(std::chrono::seconds idleTimeout) {
    pool_ = std::make_shared<ConnectionPool>(io_, idleTimeout, "pool");
  }

  std::shared_ptr<TSocket> Get(const Address& address) {
    std::shared_ptr<TSocket> result;
    pool_->GetSocket(address, ++lastId_, [&](std::shared_ptr<TSocket> socket, error_code error) {
      // Exactly one of the two is set: a socket on success, an error on failure.
      EXPECT_NE(bool(socket), bool(error));
      result = std::move(socket);
    });
    // A context that has run out of work stays stopped, and without the restart the next run would
    // return at once.
    io_.restart();
    io_.run();
    return result;
  }

  void Keep(std::shared_ptr<TSocket> socket) { pool_->Disconnect(socket, true); }

  static std::string NoAnswer(const HTTPRequest&) { return ""; }

  const CapturedLog log_;
  HTTPPeer tls_{Security::Tls, 443, NoAnswer};
  asio::io_context io_;
  // Declared after the context, so that it is destroyed before it.
  std::shared_ptr<ConnectionPool> pool_;
  std::uint64_t lastId_ = 0;
};

TEST_F(ConnectionPoolTest, HandsOutTheOldestOfTheSameKeyAndKind) {
  MakePool(20s);
  const Address secure{"peer.test", 443, true};
  const auto first = Get(secure), second = Get(secure);
  Keep(first);
  Keep(second);
  // The first differs from the idle connections only in its kind, the second only in its host;
  // neither may be given one of them.
  for (const Address& other : {Address{"peer.test", 443, false}, Address{"repo.cloud.test", 443, true}}) {
    const auto socket = Get(other);
    EXPECT_TRUE(socket && socket != first && socket != second);
  }
  EXPECT_EQ(Get(secure), first);
  EXPECT_EQ(Get(secure), second);
  Keep(first);
  // Ids 1 and 2 made the idle connections and 3 and 4 the others, so the first reuse is for 5. The
  // socket keeps its own id, which is why 1 is logged both times it is cached.
  EXPECT_EQ(log_.Count("Reuse peer.test:443 for 5\n"), 1);
  EXPECT_EQ(log_.Count("Disconnect &  Cache : 1 : peer.test:443\n"), 2);
}

TEST_F(ConnectionPoolTest, ClosesExpiredConnectionsAndAtTheEndAllIdleOnes) {
  MakePool(0s);
  Listener silent(Security::Plain, 80);
  const Address address{"peer.test", 80, false};
  const auto expired = Get(address);
  Keep(expired);
  const auto fresh = Get(address);
  EXPECT_NE(fresh, expired);
  // The fresh connection counts although it is in use, and the expired one is gone.
  EXPECT_EQ(pool_->Size(), 1);
  // The peer sees the end of the stream while the test still holds the socket, so the pool must
  // close it and not merely let go of it.
  EXPECT_EQ(silent.Accept().ReadToEnd(), "");

  Keep(fresh);
  pool_.reset();
  EXPECT_EQ(silent.Accept().ReadToEnd(), "");
  EXPECT_EQ(log_.Count("Closing socket that timed out\n"), 1);
  EXPECT_EQ(log_.Count("atexit : closing peer.test:80 : #1\n"), 1);
}

TEST_F(ConnectionPoolTest, RefusesBadCertificatesAndRemembersNoFailedConnection) {
  MakePool(20s);
  const HTTPPeer untrusted(Security::TlsUntrusted, 444, NoAnswer);
  EXPECT_FALSE(Get({"peer.test", 444, true}));
  EXPECT_FALSE(Get({"alias.test", 443, true}));
  // The certificate is trusted on this port, but neither the alias nor the bare IP address is
  // accepted for it.
  EXPECT_FALSE(Get({"127.0.0.1", 443, true}));
  EXPECT_EQ(log_.Count("Handshake failed asio.ssl:"), 3);
  EXPECT_FALSE(Get({"peer.test", 1, true}));
  EXPECT_EQ(pool_->Size(), 0);
}

// The response is there before the request leaves, so the read and its timer fall due in the same turn of the
// loop.
TEST_F(ConnectionPoolTest, ALateReadTimerSparesAConnectionThatIsBackInThePool) {
  MakePool(20s);
  Listener listener(Security::Plain, 80);
  const Address address{"peer.test", 80, false};
  const auto socket = Get(address);
  Connection peer = listener.Accept();
  peer.Write(ResponseText(200, ""));

  int status = 0;
  const ClientRequest request =
      HTTPSession::BuildRequest(address, http::verb::get, "/", "", TMediaType::Any, {});
  // With a time-out of -1ms the timer is already due when it is set. It must neither replace the
  // 200 nor close the socket, which the pool hands out again below.
  std::make_shared<HTTPSession>(*pool_, request, -1ms)->Start(socket, [&](const auto& response) {
    status = response->status;
  });
  io_.restart();
  io_.run();
  EXPECT_EQ(status, 200);
  EXPECT_EQ(Get(address), socket);
}

TEST_F(ConnectionPoolTest, OnlyTlsReachesAnIpv6Host) {
  MakePool(20s);
  // A plain connection needs no handshake, so the TLS peer on this port would not be what makes it
  // fail.
  EXPECT_FALSE(Get({"ipv6-only.test", 443, false}));
  EXPECT_TRUE(Get({"ipv6-only.test", 443, true}));
}

}  // namespace
}  // namespace WebSocketServer
