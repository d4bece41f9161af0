#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "service/cloud/Records.h"
#include "service/cloud/ZelIamClient.h"
#include "service/cloud/ZelRepositoryClient.h"

namespace CloudQuorral {

class ZelEventSubscriberServer;
class ZelLogger;

// One cloud account. For one thread at a time; every operation but Subscribe blocks for its calls to the
// cloud. References and failures are those of ZelRepositoryClient.
class ZelCloudContext {
 public:
  // `address` is the repository's. Throws InvalidInput unless its host begins with "repo.", and for a control
  // character in the host or the token.
  ZelCloudContext(ZelAddress address, std::string token);

  // Ends the subscriptions. Never destroy a context from one of their callbacks.
  ~ZelCloudContext();

  // The repository's address, with `prefix` in place of "repo.".
  ZelAddress ResolveServiceHost(std::string_view prefix) const;

  NodeInfo GetNodeInfo(const std::string& ref) const;
  std::vector<OrganizationInfo> GetOrganizations() const;

  // Appends at most 50 children to `nodes`. `total` becomes the number that there are, or kUnknown.
  void GetChildNodes(const std::string& ref, std::vector<NodeInfo>& nodes, std::int32_t& total) const;

  // Those of `paths` that exist, in the search service's order. Each begins with the same repository's id.
  std::vector<NodePathEntry> FindNodesByPath(const std::vector<std::string>& paths) const;

  void Download(const std::string& ref, const std::filesystem::path& localPath) const;
  void Upload(const std::string& ref, const std::filesystem::path& localPath, bool overwrite) const;
  void CreateDocument(const std::string& ref, bool overwrite, std::string& id) const;
  void CreateFolder(const std::string& ref, bool overwrite, std::string& id) const;
  void Delete(const std::string& ref) const;
  void Rename(const std::string& ref, const std::string& targetName) const;

  // From now on, and across reconnections, `callback` gets the changes to the node's children and properties,
  // in order, on a thread of the subscription. Does nothing when the context has already subscribed to the
  // node.
  void Subscribe(const std::string& nodeId, std::function<void(const std::string&)> callback);

 private:
  std::string FindRepositoryId(std::string nodeId) const;
  Json Search(const std::string& repositoryId, Json query, Json fields, std::size_t size) const;

  const ZelAddress address_;
  const std::string token_;
  const ZelRepositoryClient repository_;
  const ZelIamClient identity_;
  const std::unique_ptr<ZelLogger> logger_;  // the subscribers write to it until they are gone
  std::map<std::string, std::unique_ptr<ZelEventSubscriberServer>> subscribers_;
};

}  // namespace CloudQuorral
