#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "service/CommandLine.h"
#include "service/rest/Endpoints.h"
#include "service/rest/ZelShutdownHandler.h"

namespace {

void Serve(std::int32_t port) {
  // A download into a pipe that closes, or beyond the limit on file sizes, must fail and not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  using namespace CloudQuorral;
  RestServer server(MakeRoutes());
  server.addHandler("/shutdown/v1", [&server] { return std::make_shared<ZelShutdownHandler>(server); });
  RestServer::TOptions options;
  options.port = std::to_string(port);
  options.ipv6 = true;
  server.run(options);
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    const auto port = CloudQuorral::ReadCommandLine({argv, argv + argc}, std::cout);
    if (!port) return EXIT_FAILURE;
    Serve(*port);
    return EXIT_SUCCESS;
  } catch (const std::exception& failure) {
    std::clog << "Unhandled Exception " << failure.what() << std::endl;
  } catch (...) {
    std::clog << "Unhandled Exception " << std::endl;
  }
  return EXIT_FAILURE;
}
