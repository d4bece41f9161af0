#include "service/cloud/ZelRepositoryClient.h"

#include <nlohmann/json.hpp>

#include "service/cloud/CloudTarget.h"
#include "service/cloud/Failures.h"
#include "service/cloud/StorageAddress.h"

namespace CloudQuorral {
namespace {

constexpr const char* kNodes = "/NODE/v1/";
constexpr const char* kProperties = "/PROPERTY/v1/";
constexpr const char* kPropertiesV0 = "/PROPERTY/v0/";

Json NewDocument() { return {{"nodeType", "Document"}, {"properties", {{"type", "DOCUMENT"}}}}; }
Json NewFolder() { return {{"nodeType", "Folder"}, {"properties", {{"type", "FOLDER"}}}}; }

Json NewBranch(std::filesystem::path path) {
  if (path.is_absolute()) throw InvalidInput("A branch needs a relative path");
  Json children = Json::object();
  for (; !path.empty(); path = path.parent_path()) {
    Json node = children.empty() ? NewDocument() : NewFolder();
    node["children"] = std::exchange(children, Json::object());
    children[path.filename().string()] = std::move(node);
  }
  return {{"children", std::move(children)}};
}

}  // namespace

Json ZelRepositoryClient::GetNode(const std::string& ref, std::int32_t levels) const {
  return HttpGetJson(address_, CloudTarget(kNodes, ref).With("levels", std::to_string(levels)), headers_);
}

Json ZelRepositoryClient::GetNodeExact(const std::string& ref) const {
  Json node = GetNode(ref, 0);
  if (node["id"].get<std::string>() != ref) throw std::runtime_error("Invalid node id \"" + ref + "\".");
  return node;
}

void ZelRepositoryClient::DeleteNode(const std::string& ref) const {
  HttpDelete(address_, CloudTarget(kNodes, ref), headers_);
}

void ZelRepositoryClient::RenameNode(const std::string& ref, const std::string& targetName) const {
  HttpPost(address_, CloudTarget("/NODE/RENAME/v0/", ref), headers_, {{"targetName", targetName}});
}

void ZelRepositoryClient::CreateDocument(const std::string& ref, bool overwrite, std::string& id) const {
  PutNode(ref, NewDocument(), overwrite, id);
}

void ZelRepositoryClient::CreateFolder(const std::string& ref, bool overwrite, std::string& id) const {
  PutNode(ref, NewFolder(), overwrite, id);
}

void ZelRepositoryClient::PutNode(const std::string& ref, const Json& body, bool overwrite,
                                  std::string& id) const {
  HttpPut(address_, CloudTarget(kNodes, ref).With("overwrite", overwrite), headers_, body)["id"].get_to(id);
}

void ZelRepositoryClient::CreateBranch(const std::string& parent, const std::filesystem::path& relativePath,
                                       std::string& id) const {
  const std::string target = CloudTarget("/NODE/NEW/BRANCH/v1/", parent).With("existingLeaf", "error");
  HttpPost(address_, target, headers_, NewBranch(relativePath))["id"].get_to(id);
}

void ZelRepositoryClient::SetUploadStatus(const std::string& statusUri, const std::string& status) const {
  RequireUsableAddress(statusUri);
  HttpPost(address_, "/" + statusUri, headers_, {{"status", status}});
}

void ZelRepositoryClient::SetProperty(const std::string& ref, const std::string& name, const Json& value,
                                      bool overwrite) const {
  HttpPut(address_, CloudTarget(kProperties, ref, "/", name).With("overwrite", overwrite), headers_, value);
}

void ZelRepositoryClient::SetPropertyV0(const std::string& ref, const std::string& name,
                                        const std::string& propertyType, const Json& value,
                                        bool overwrite) const {
  HttpPut(address_, CloudTarget(kPropertiesV0, ref, "/", name).With("overwrite", overwrite), headers_,
          {{"inherited", true}, {"name", name}, {"propertyType", propertyType}, {"value", value}});
}

Json ZelRepositoryClient::GetPropertyV0(const std::string& ref, const std::string& name) const {
  return std::move(HttpGetJson(address_, CloudTarget(kPropertiesV0, ref, "/", name), headers_)["value"]);
}

void ZelRepositoryClient::DeleteProperty(const std::string& ref, const std::string& name) const {
  HttpDelete(address_, CloudTarget(kProperties, ref, "/", name), headers_);
}

Json ZelRepositoryClient::GetAcl(const std::string& ref, bool effective, bool user) const {
  return HttpGetJson(address_, CloudTarget("/ACL/v0/", ref).With("effective", effective).With("user", user),
                     headers_);
}

Json ZelRepositoryClient::AddAce(const std::string& ref, const std::string& principal,
                                 const std::string& ace) const {
  const Json entry{{"principal", principal}, {"ace", ace}};
  return HttpPatch(address_, CloudTarget("/ACL/v1/", ref), headers_, {{"aces", Json::array({entry})}});
}

Json ZelRepositoryClient::GetAccount(const std::string& account) const {
  return HttpGetJson(address_, CloudTarget("/ACCOUNT/v0/", account), headers_);
}

void ZelRepositoryClient::GetSchemaUrl(const std::string& schema, std::string& url) const {
  HttpGetJson(address_, CloudTarget("/SCHEMA/URL/v1/", schema), headers_)["url"].get_to(url);
}

Json ZelRepositoryClient::Index(const std::string& ref, bool recursive, bool eventFlg) const {
  return HttpGetJson(address_,
                     CloudTarget("/INDEX/v0/", ref).With("recursive", recursive).With("eventFlg", eventFlg),
                     headers_);
}

Json ZelRepositoryClient::SetTimer(const std::string& timer, const std::string& service,
                                   const std::string& endpoint, const std::string& key,
                                   const std::string& due, const std::string& verb) const {
  const std::int64_t dueNumber = std::stoll(due);
  return HttpPost(
      address_, CloudTarget("/TIMER/v1/", timer), headers_,
      {{"service", service}, {"endpoint", endpoint}, {"key", key}, {"due", dueNumber}, {"verb", verb}});
}

}  // namespace CloudQuorral
