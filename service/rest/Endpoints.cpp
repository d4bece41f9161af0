/*
 * Answers the service's GET requests by calling the cloud and turning the result into JSON.
 * MakeRoutes copies each table row into the routing table. When a request comes in, the row's
 * operator() begins a line on standard output and calls its work function, which reads the
 * parameters, completes the line and talks to the cloud. A std::runtime_error from any of these
 * steps ends in the row's fixed failure reply, with a status from statusFromException.
 */
#include "service/rest/Endpoints.h"

#include <iostream>

#include "networking/MediaType.h"
#include "service/Version.h"
#include "service/rest/FailureStatus.h"
#include "service/rest/Replies.h"
#include "service/rest/RequestParameters.h"

namespace CloudQuorral {
namespace {

// The reply of the endpoints that have nothing to tell but their status.
constexpr const char* kNoResult = "";

// Completes the request's line on standard output, which Endpoint has begun.
template <class... Pieces>
void EndLine(const Pieces&... pieces) {
  (std::cout << ... << pieces) << std::endl;
}

Json VersionInfo(const RestRequest&) {
  // Without pieces the fold is just std::cout, so the line ends right behind the name.
  EndLine();
  return {{"major", kMajorVersion}, {"minor", kMinorVersion}, {"buildnumber", kBuildNumber}};
}

// The parameters are read before EndLine, so that bad input leaves the line open for " failed".
Json Node(const RestRequest& request) {
  const auto context = contextFromRequest(request.body);
  const std::string path = cloudPathFromRequest(request);
  EndLine(" ", path);
  return context->GetNodeInfo(path);
}

Json ChildNodes(const RestRequest& request) {
  const auto context = contextFromRequest(request.body);
  const std::string path = cloudPathFromRequest(request);
  EndLine(" ", path);
  std::vector<NodeInfo> nodes;
  std::int32_t total = kUnknown;
  context->GetChildNodes(path, nodes, total);
  // The cloud may count more children than it hands over. With 51 children and 50 returned, the
  // caller gets the 50 and only the log tells of the rest.
  if (total != std::ssize(nodes)) {
    std::cout << "Warning: returned " << nodes.size() << " nodes from a total of " << total << " nodes."
              << std::endl;
  }
  // The vector becomes an array through to_json for NodeInfo. An empty folder gives [].
  return nodes;
}

struct Transfer {
  std::string localPath;
  std::string cloudPath;
};

Transfer AnnounceTransfer(const RestRequest& request) {
  // Braces evaluate from left to right, so a caller on another machine is refused before the cloud
  // path is looked at. If either call throws, nothing has been printed yet.
  Transfer transfer{localPathFromRequest(request), cloudPathFromRequest(request)};
  EndLine(" ", transfer.cloudPath, " local ", transfer.localPath);
  return transfer;
}

Json Download(const RestRequest& request) {
  // The paths are read before the account. A request that lacks both "path" and "host" is
  // therefore told about the path.
  const auto [localPath, cloudPath] = AnnounceTransfer(request);
  contextFromRequest(request.body)->Download(cloudPath, localPath);
  return kNoResult;
}

Json Upload(const RestRequest& request) {
  const auto [localPath, cloudPath] = AnnounceTransfer(request);
  contextFromRequest(request.body)->Upload(cloudPath, localPath, /*overwrite=*/true);
  return kNoResult;
}

Json Create(const RestRequest& request) {
  // Read first, so here a missing account is reported ahead of a missing path, unlike in Download
  // and Upload.
  const auto context = contextFromRequest(request.body);
  std::string id;
  if (asksForDocument(request.body)) {
    const auto [localPath, cloudPath] = AnnounceTransfer(request);
    // The document must exist before its content is uploaded to the same path. The id is not
    // passed on to the caller.
    context->CreateDocument(cloudPath, /*overwrite=*/true, id);
    context->Upload(cloudPath, localPath, /*overwrite=*/true);
  } else {
    const std::string path = cloudPathFromRequest(request);
    EndLine(" ", path);
    context->CreateFolder(path, /*overwrite=*/true, id);
  }
  return kNoResult;
}

Json Delete(const RestRequest& request) {
  const auto context = contextFromRequest(request.body);
  const std::string path = cloudPathFromRequest(request);
  EndLine(" ", path);
  context->Delete(path);
  return kNoResult;
}

Json Rename(const RestRequest& request) {
  // A missing target name is reported before a bad cloud path or a missing account.
  const std::string targetName = targetNameFromRequest(request.body);
  const std::string path = cloudPathFromRequest(request);
  EndLine(" ", path, " to ", targetName);
  contextFromRequest(request.body)->Rename(path, targetName);
  return kNoResult;
}

Json Organizations(const RestRequest& request) {
  EndLine();
  return contextFromRequest(request.body)->GetOrganizations();
}

struct Endpoint {
  const char* name;
  // EndLine's pieces start with a blank of their own, so a padding of " " gives two blanks, as in
  // "create/v1'  main/f", and an empty one gives a single blank.
  const char* padding;  // behind the name in the request's line
  Json (*work)(const RestRequest&);
  // Has the JSON type of the endpoint's success where that is a list or a string, so callers can
  // parse both replies alike.
  Json replyAfterFailure;

  // Only a std::runtime_error is a failure of the endpoint. The server answers the rest, the JSON library's
  // errors among them.
  WebSocketServer::TypedHandler<Json>::Result operator()(const RestRequest& request) const {
    const char* contentType = ContentTypeOf(WebSocketServer::TMediaType::Json);
    std::cout << "Received GET request '" << name << "/v1'" << padding;
    try {
      return {work(request), WebSocketServer::Status::kOk, contentType};
    } catch (const std::runtime_error& failure) {
      // Bad input gives "'node/v1' failed" on one line. If work had already completed the line, "
      // failed" stands on a line of its own.
      EndLine(" failed");
      std::cerr << std::endl
                << "*** Exception ***: " << withoutToken(failure.what(), request.body) << std::endl;
      return {replyAfterFailure, statusFromException(failure), contentType};
    }
  }
};

}  // namespace

RestServer::Routes MakeRoutes() {
  const Endpoint endpoints[] = {
      {"versioninfo", "", VersionInfo, nullptr},
      {"node", "", Node, nullptr},
      {"childnodes", "", ChildNodes, Json::array()},
      {"download", " ", Download, kNoResult},
      {"upload", " ", Upload, kNoResult},
      {"create", " ", Create, kNoResult},
      {"delete", " ", Delete, kNoResult},
      {"rename", " ", Rename, kNoResult},
      {"organizations", "", Organizations, Json::array()},
  };
  RestServer::Routes routes;
  for (const Endpoint& endpoint : endpoints) {
    // The key has two segments, name and version, which is the number that cloudPathFromRequest
    // skips.
    routes.insert({{endpoint.name, "v1"}, {{WebSocketServer::VerbKey::Get, endpoint}}});
  }
  return routes;
}

}  // namespace CloudQuorral
