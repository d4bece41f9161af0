#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/Certificates.h"

// Every test program starts itself anew in a private network, however it was started.
int main(int argc, char* argv[]) {
  if (!std::getenv("CLOUDQUORRAL_PRIVATE_NETWORK")) {
    std::string launcher = PRIVATE_NETWORK_SCRIPT;
    std::vector<char*> command{launcher.data()};
    command.insert(command.end(), argv, argv + argc + 1);
    execv(command.front(), command.data());
    std::perror(command.front());
    return EXIT_FAILURE;
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::InitGoogleTest(&argc, argv);
  Testing::TrustOnlyTheTestAuthority();
  return RUN_ALL_TESTS();
}
