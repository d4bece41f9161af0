#include "service/CommandLine.h"

#include <ostream>
#include <span>
#include <sstream>

#include "service/Version.h"

namespace CloudQuorral {
namespace {

void WriteUsage(const std::string& programName, std::ostream& out) {
  const auto section = [&out](const char* heading, const auto&... content) {
    ((out << heading << "\n\t") << ... << content) << "\n\n";
  };
  section("NAME:", "CloudQuorral - REST server for cloud resources");
  section("VERSION:", kMajorVersion, ".0", kMinorVersion, " Build ", kBuildNumber);
  section("BUILD DATE:", __DATE__ " " __TIME__);
  section("USAGE:", "port=<portNr> (optional): The port on which the service will run. By default this is ",
          kDefaultPort, ".");
  section("EXAMPLE:", programName, " port=", kDefaultPort);
}

}  // namespace

std::optional<std::int32_t> ReadCommandLine(const std::vector<std::string>& arguments, std::ostream& out) {
  std::int32_t port = kDefaultPort;
  if (arguments.size() <= 1) {
    WriteUsage(arguments.empty() ? "" : arguments.front(), out);
    return port;
  }
  for (const std::string& argument : std::span(arguments).subspan(1)) {
    std::istringstream text(argument);
    std::string key;
    std::getline(text, key, '=');
    if (key == "port" && !(text >> port)) {
      out << "Could not parse argument: " << argument << std::endl;
      return std::nullopt;
    }
  }
  return port;
}

}  // namespace CloudQuorral
