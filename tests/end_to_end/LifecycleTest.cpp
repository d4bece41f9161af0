#include <sys/resource.h>

#include <gmock/gmock.h>

#include "tests/support/ServiceProcess.h"
#include "tests/support/Waiting.h"

namespace Testing {
namespace {

const std::string kVersion = RequestText("GET", "/versioninfo/v1");
const std::string kShutdown = RequestText("POST", "/shutdown/v1");

// Whether the main thread of a process is waiting for something.
bool IsAsleep(pid_t process) {
  return ReadFile("/proc/" + std::to_string(process) + "/stat").find(") S ") != std::string::npos;
}

TEST(Lifecycle, StartsAnswersAndStops) {
  ServiceProcess service({});
  Connection connection = ServiceProcess::Connect(9002);
  EXPECT_EQ(
      Connection::To(9002, "::1").Exchange(kVersion).Text(),
      "HTTP/1.1 200 OK\r\nServer: XHRServer\r\nContent-Type: application/json\r\nContent-Length: 44\r\n\r\n"
      R"({"buildnumber":1529687,"major":24,"minor":3})");
  EXPECT_EQ(connection.Exchange(RequestText("GET", "/shutdown/v1")).status, 405);

  EXPECT_EQ(connection.Exchange(kShutdown + kVersion).Text(),
            "HTTP/1.1 200 OK\r\nServer: XHRServer\r\nContent-Type: application/json\r\nContent-Length: "
            "2\r\n\r\n{}");
  EXPECT_EQ(connection.ReadResponse().status, 200);
  EXPECT_EQ(service.ExitStatus(), 0);
  EXPECT_THAT(service.Output(),
              testing::MatchesRegex(
                  "NAME:\n\tCloudQuorral - REST server for cloud resources\n\n"
                  "VERSION:\n\t24\\.03 Build 1529687\n\n"
                  "BUILD DATE:\n\t[A-Z][a-z]{2} [ 123][0-9] [0-9]{4} [0-9:]{8}\n\n"
                  "USAGE:\n\tport=<portNr> \\(optional\\): The port on which the service will run\\. "
                  "By default this is 9002\\.\n\n"
                  "EXAMPLE:\n\t/.*/cloudquorral port=9002\n\n"
                  "(Received GET request 'versioninfo/v1'\n){2}"));
  EXPECT_EQ(service.Errors(), "Undefined method GET /shutdown/v1\n");
}

TEST(Lifecycle, AFailedStartEndsWithOne) {
  EXPECT_EQ(ServiceProcess({"port=abc"}).ExitStatus(), 1);

  const Listener taken(Security::Plain, 8080);
  ServiceProcess service({"port=8080"});
  EXPECT_EQ(service.ExitStatus(), 1);
  EXPECT_THAT(service.Errors(), testing::MatchesRegex("Unhandled Exception .*Address already in use.*\n"));
}

TEST(Lifecycle, AcceptsAgainAfterRunningOutOfDescriptors) {
  ServiceProcess service({"port=8080"});
  Connection earlier = ServiceProcess::Connect(8080);
  // The I/O thread writes a 404 itself, so the second one shows that it has finished a whole turn.
  const auto awaitTurn = [&] {
    for (int i = 0; i < 2; ++i) ASSERT_EQ(earlier.Exchange(RequestText("GET", "/nothing")).status, 404);
  };
  // The undefined-behaviour sanitizer opens a pipe when it first meets a polymorphic type, and reports an
  // "invalid vptr" if it cannot. So this turn goes ahead, and the worker is not started until the end.
  awaitTurn();

  rlimit usual{};
  ASSERT_EQ(prlimit(service.Id(), RLIMIT_NOFILE, nullptr, &usual), 0);
  const rlimit none{1, usual.rlim_max};
  ASSERT_EQ(prlimit(service.Id(), RLIMIT_NOFILE, &none, nullptr), 0);
  Connection waiting = Connection::To(8080);
  awaitTurn();  // in which the accept fails
  EXPECT_TRUE(Eventually([&] { return IsAsleep(service.Id()); })) << "it spins";
  ASSERT_EQ(prlimit(service.Id(), RLIMIT_NOFILE, &usual, nullptr), 0);

  EXPECT_EQ(waiting.Exchange(kShutdown).status, 200);
  EXPECT_EQ(service.ExitStatus(), 0);
}

}  // namespace
}  // namespace Testing
