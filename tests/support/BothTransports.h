#pragma once

#include <gtest/gtest.h>

#include "networking/Address.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Connection.h"

// Runs the tests of a fixture derived from BothTransports over plain TCP and over TLS.
#define RUN_OVER_BOTH_TRANSPORTS(Fixture)                                           \
  INSTANTIATE_TEST_SUITE_P(                                                         \
      , Fixture, testing::Values(Testing::Security::Plain, Testing::Security::Tls), \
      [](const auto& run) { return run.param == Testing::Security::Tls ? "Tls" : "Plain"; })

namespace Testing {

// A listener that the test serves by hand, and its address.
class BothTransports : public testing::TestWithParam<Security> {
 protected:
  const CapturedLog log_;
  Listener listener_{GetParam()};
  const WebSocketServer::Address address_{"peer.test", listener_.Port(), GetParam() == Security::Tls};
};

// A response whose status line and fields are `size` bytes in all.
inline std::string ResponseWithHeaderOf(std::size_t size) {
  const std::size_t bare = ResponseText(200, "", "A: \r\n").size();
  return ResponseText(200, "", "A: " + std::string(size - bare, 'x') + "\r\n");
}

inline const std::string kImpossibleLength = "HTTP/1.1 200 OK\r\nContent-Length: 1000000000000000\r\n\r\nab";

}  // namespace Testing
