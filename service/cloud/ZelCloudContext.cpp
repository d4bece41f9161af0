#include "service/cloud/ZelCloudContext.h"

#include <set>

#include <nlohmann/json.hpp>

#include "networking/WireSafety.h"
#include "service/cloud/CloudAnswers.h"
#include "service/cloud/CloudTarget.h"
#include "service/cloud/Failures.h"
#include "service/events/EventProcessor.h"
#include "service/events/ZelEventSubscriberServer.h"
#include "service/events/ZelLogger.h"

namespace CloudQuorral {
namespace {

constexpr std::string_view kRepositoryPrefix = "repo.";
constexpr const char* kContentId = "content";
constexpr std::size_t kMostChildren = 50;
constexpr const char* kEventFilter =
    R"((/payloadType = "ChildAdded" OR /payloadType = "ChildRemoved" OR /payloadType = "ChildRenamed" OR )"
    R"(/payloadType = "PropertiesSet") AND /indexed=true)";

ZelAddress CheckAccount(ZelAddress address, const std::string& token) {
  if (WebSocketServer::HasControlCharacter(address.host) || WebSocketServer::HasControlCharacter(token)) {
    throw InvalidInput("Control character in host or token");
  }
  if (!address.host.starts_with(kRepositoryPrefix)) {
    throw InvalidInput("Unexpected Vantrel Cloud host: " + address.host + ".");
  }
  return address;
}

}  // namespace

ZelCloudContext::ZelCloudContext(ZelAddress address, std::string token)
    : address_(CheckAccount(std::move(address), token)),
      token_(std::move(token)),
      repository_(address_, token_),
      identity_(ResolveServiceHost("iam."), token_),
      logger_(std::make_unique<TestLogger>()) {}

ZelCloudContext::~ZelCloudContext() = default;

ZelAddress ZelCloudContext::ResolveServiceHost(std::string_view prefix) const {
  ZelAddress service = address_;
  service.host.replace(0, kRepositoryPrefix.size(), prefix);
  return service;
}

NodeInfo ZelCloudContext::GetNodeInfo(const std::string& ref) const {
  return ReadNode(repository_.GetNode(ref, 0));
}

std::vector<OrganizationInfo> ZelCloudContext::GetOrganizations() const {
  return ReadOrganizations(
      identity_.GetOrganizations(/*admin=*/false, /*companyCode=*/"", /*isSiteCreator=*/false,
                                 /*subscriptionFree=*/true, /*freeTier=*/true, /*hasUserNode=*/true));
}

void ZelCloudContext::GetChildNodes(const std::string& ref, std::vector<NodeInfo>& nodes,
                                    std::int32_t& total) const {
  const auto id = repository_.GetNode(ref, 0)["id"].get<std::string>();
  Json query{{"match", {{"parentNodeId", id}}}};
  ReadChildren(Search(FindRepositoryId(id), std::move(query), ChildFields(), kMostChildren), nodes, total);
}

std::vector<NodePathEntry> ZelCloudContext::FindNodesByPath(const std::vector<std::string>& paths) const {
  if (paths.empty()) return {};
  const std::string repositoryId = paths.front().substr(0, paths.front().find('/'));
  return ReadPathEntries(
      Search(repositoryId, {{"terms", {{"path", paths}}}}, PathEntryFields(), paths.size()));
}

// That of the nearest ancestor that names one; empty when none does.
std::string ZelCloudContext::FindRepositoryId(std::string nodeId) const {
  for (std::set<std::string> visited; visited.insert(nodeId).second;) {
    const Json node = repository_.GetNodeExact(nodeId);
    const Json& properties = JsonValueAt(node, {"properties"});
    if (properties.contains("repoId")) return properties["repoId"].get<std::string>();
    if (!node.contains("parentId")) return "";
    node["parentId"].get_to(nodeId);
  }
  throw std::runtime_error("Node \"" + nodeId + "\" is its own ancestor.");
}

Json ZelCloudContext::Search(const std::string& repositoryId, Json query, Json fields,
                             std::size_t size) const {
  return HttpPost(ResolveServiceHost("search."),
                  CloudTarget("/_orvu/search/nodes/repo/", repositoryId, "/_search"),
                  MakeCloudHeaders(token_),
                  {{"_source", std::move(fields)}, {"query", std::move(query)}, {"size", size}});
}

void ZelCloudContext::Download(const std::string& ref, const std::filesystem::path& localPath) const {
  repository_.DownloadContent(ref, kContentId, localPath);
}

void ZelCloudContext::Upload(const std::string& ref, const std::filesystem::path& localPath,
                             bool overwrite) const {
  repository_.UploadContent(ref, kContentId, localPath, overwrite);
}

void ZelCloudContext::CreateDocument(const std::string& ref, bool overwrite, std::string& id) const {
  repository_.CreateDocument(ref, overwrite, id);
}

void ZelCloudContext::CreateFolder(const std::string& ref, bool overwrite, std::string& id) const {
  repository_.CreateFolder(ref, overwrite, id);
}

void ZelCloudContext::Delete(const std::string& ref) const { repository_.DeleteNode(ref); }

void ZelCloudContext::Rename(const std::string& ref, const std::string& targetName) const {
  repository_.RenameNode(ref, targetName);
}

void ZelCloudContext::Subscribe(const std::string& nodeId, std::function<void(const std::string&)> callback) {
  if (subscribers_.contains(nodeId)) return;
  auto subscriber = std::make_unique<ZelEventSubscriberServer>(
      ResolveServiceHost("events."), nodeId, kEventFilter, token_, *logger_,
      std::make_unique<EventProcessor>(std::move(callback), nodeId));
  subscribers_.emplace(nodeId, std::move(subscriber)).first->second->Start();
}

}  // namespace CloudQuorral
