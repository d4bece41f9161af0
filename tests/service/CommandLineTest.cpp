#include <sstream>

#include <gtest/gtest.h>

#include "service/CommandLine.h"

namespace CloudQuorral {
namespace {

TEST(CommandLine, TakesTheLastPortAndIgnoresTheRest) {
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"name", "port=8080", "port=9090"}, 9090},
      {{"name", "port= +80x y"}, 80},
      {{"name", "port=0x10"}, 0},
      {{"name", "port=-5"}, -5},
      {{"port=1", "Port=2", " port=3", "verbose=1", "x", ""}, 9002},
  };
  for (const auto& [arguments, port] : cases) {
    std::ostringstream out;
    EXPECT_EQ(ReadCommandLine(arguments, out), port);
    EXPECT_EQ(out.str(), "");
  }
}

TEST(CommandLine, StopsAtAPortThatIsNoNumber) {
  for (const std::string argument : {"port", "port=", "port=abc", "port=+ 1", "port=2147483648"}) {
    std::ostringstream out;
    EXPECT_EQ(ReadCommandLine({"name", argument, "port=8080", "port=x"}, out), std::nullopt);
    EXPECT_EQ(out.str(), "Could not parse argument: " + argument + "\n");
  }
}

}  // namespace
}  // namespace CloudQuorral
