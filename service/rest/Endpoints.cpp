#include "service/rest/Endpoints.h"

#include <iostream>

#include "networking/MediaType.h"
#include "service/Version.h"

namespace CloudQuorral {
namespace {

using Json = nlohmann::json;
using Endpoint = WebSocketServer::TypedHandler<Json>;

Endpoint::Result VersionInfo(const WebSocketServer::TypedRequest<Json>&) {
  std::cout << "Received GET request 'versioninfo/v1'" << std::endl;
  return {Json{{"major", kMajorVersion}, {"minor", kMinorVersion}, {"buildnumber", kBuildNumber}},
          WebSocketServer::Status::kOk, ContentTypeOf(WebSocketServer::TMediaType::Json)};
}

}  // namespace

RestServer::Routes MakeRoutes() {
  return {{{"versioninfo", "v1"}, {{WebSocketServer::VerbKey::Get, VersionInfo}}}};
}

}  // namespace CloudQuorral
