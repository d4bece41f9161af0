#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <ctime>

#include <gtest/gtest.h>

#include "tests/networking/server/RunningServer.h"

namespace {

std::atomic<bool> settingBack = false;
std::atomic<std::time_t> secondsBehind = 0;

}  // namespace

// A namespace has no system clock of its own to set, so this takes the C library's place in the test program.
// While `settingBack` holds, each look at the system clock finds it an hour earlier.
extern "C" int clock_gettime(clockid_t clock, timespec* time) noexcept {
  const auto result = static_cast<int>(syscall(SYS_clock_gettime, clock, time));
  if (clock == CLOCK_REALTIME && settingBack) time->tv_sec -= secondsBehind += 3'600;
  return result;
}

namespace WebSocketServer {
namespace {

TEST(SystemClock, SettingItBackDoesNotStallTheServersStop) {
  const auto before = std::chrono::system_clock::now();
  settingBack = true;
  EXPECT_LT(std::chrono::system_clock::now(), before);

  XHRServer server;
  XHRServer::TOptions options;
  options.startTimeout = 0;
  Testing::RunningServer running(server, options);
  EXPECT_TRUE(running.Stops());
  settingBack = false;
}

}  // namespace
}  // namespace WebSocketServer
