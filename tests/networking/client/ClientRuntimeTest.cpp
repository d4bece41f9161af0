/*
 * Checks how the client's shared runtime starts, shuts down and survives the exit of the process.
 * The death tests run in a child process, which hands its result back as the exit code, so a
 * response status such as 201 doubles as proof that the callback ran. AfterOneExchange gives them
 * a peer that stays connected while the last step runs.
 */
#include <gtest/gtest.h>

#include "networking/Log.h"
#include "networking/client/ClientRuntime.h"
#include "networking/client/ConnectionPool.h"
#include "networking/client/XHRClient.h"
#include "tests/support/Connection.h"
#include "tests/support/Waiting.h"

namespace WebSocketServer {
namespace {

using namespace Testing;
using testing::ExitedWithCode;

// Makes one TLS request. The peer answers with `response`, and then neither reads nor hangs up.
template <class Then>
void AfterOneExchange(const std::string& response, XHRClient::Callback callback, Then then) {
  Listener listener(Security::Tls, 443);
  XHRClient().Get({"peer.test", 443, true}, "/", "", TMediaType::Any, std::move(callback));
  Connection connection = listener.Accept();
  connection.ReadRequest();
  connection.Write(response);
  // The listener and the connection are still open here, so the client cannot count on the peer to
  // end anything.
  then();
}

TEST(ClientRuntimeDeathTest, ExitRightAfterTheFirstClient) {
  EXPECT_EXIT((XHRClient(), std::exit(0)), ExitedWithCode(0), "");
}

TEST(ClientRuntimeDeathTest, ExitWhileAConnectionGoesBackToThePool) {
  const auto run = [] {
    SetDefaultLogLevel(kLogProgress);
    Inbox<int> statuses;
    AfterOneExchange(
        ResponseText(200, ""), [&](const auto& response) { statuses.Put(response->status); },
        [&] { std::exit(statuses.Take()); });
  };
  EXPECT_EXIT(run(), ExitedWithCode(200), "atexit : closing peer.test:443 : #1\nexit workerthread\n");
}

TEST(ClientRuntimeDeathTest, ShutdownFinishesRequestsAndRefusesNewOnes) {
  const auto run = [] {
    int status = 0;
    // The callback writes a plain int without a lock. It is read only after Shutdown has returned,
    // by which time the request must be finished.
    AfterOneExchange(
        ResponseText(201, ""), [&](const auto& response) { status = response->status; }, XHRClient::Shutdown);
    XHRClient::Shutdown();
    try {
      // The call itself has to throw. If it returned, the child would not exit with 201, and a
      // call of the callback would abort it.
      XHRClient().Get({"peer.test", 443, true}, "/", "", TMediaType::Any, [](const auto&) { std::abort(); });
    } catch (const std::runtime_error&) {
      std::exit(ClientIoContext() ? 1 : status);
    }
  };
  EXPECT_EXIT(run(), ExitedWithCode(201), "");
}

TEST(ClientRuntime, AFailedExchangeLeavesNothingInThePool) {
  const auto poolSize = [] {
    std::size_t size = 0;
    WithConnectionPool([&](ConnectionPool& pool) { size = pool.Size(); });
    return size;
  };
  StartClientRuntime();
  // The pool is shared by the whole process and may hold connections from earlier tests, so only
  // the difference counts.
  const std::size_t before = poolSize();
  Inbox<int> statuses;
  AfterOneExchange(
      "nonsense\r\n\r\n", [&](const auto& response) { statuses.Put(response->status); },
      [&] { EXPECT_EQ(statuses.Take(), 500); });
  EXPECT_EQ(poolSize(), before);
}

}  // namespace
}  // namespace WebSocketServer
