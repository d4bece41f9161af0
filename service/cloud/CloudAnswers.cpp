#include "service/cloud/CloudAnswers.h"

#include <nlohmann/json.hpp>

#include "networking/JsonNumber.h"

namespace CloudQuorral {
namespace {

using Json = nlohmann::json;

std::string Text(const Json& value) { return value.get<std::string>(); }
std::string TextOrEmpty(const Json& value) { return value.is_null() ? "" : Text(value); }

std::int32_t Number(const Json& value) {
  return static_cast<std::int32_t>(WebSocketServer::LowBitsOfNumber(value));
}
std::int32_t NumberOrUnknown(const Json& value) { return value.is_number() ? Number(value) : kUnknown; }

NodeInfo ReadChild(Json& source) {
  const Json& properties = JsonValueAt(source, {"ov_nio@node", "properties"});
  return {.name = Text(source["name"]),
          .descriptiveName = TextOrEmpty(JsonValueAt(properties, {"descriptiveName"})),
          .description = TextOrEmpty(JsonValueAt(properties, {"description"})),
          .isFolder = source["nodeType"] == "Folder",
          .id = Text(source["nodeId"]),
          .path = Text(source["path"]),
          .version = NumberOrUnknown(source["ov_i@contentVersion"])};
}

}  // namespace

const Json& JsonValueAt(const Json& value, std::initializer_list<const char*> keys) {
  static const Json null;
  const Json* current = &value;
  for (const char* key : keys) {
    const auto member = current->find(key);
    if (member == current->end()) return null;
    current = &*member;
  }
  return *current;
}

NodeInfo ReadNode(const Json& node) {
  const Json& version = JsonValueAt(node, {"content", "content", "version"});
  return {.name = Text(JsonValueAt(node, {"name"})),
          .descriptiveName = TextOrEmpty(JsonValueAt(node, {"properties", "descriptiveName"})),
          .description = TextOrEmpty(JsonValueAt(node, {"properties", "description"})),
          .isFolder = JsonValueAt(node, {"nodeType"}) == "Folder",
          .id = Text(JsonValueAt(node, {"id"})),
          .path = Text(JsonValueAt(node, {"path"})),
          .version = version.is_null() ? kUnknown : Number(version)};
}

std::vector<OrganizationInfo> ReadOrganizations(Json answer) {
  std::vector<OrganizationInfo> organizations;
  for (Json& entry : answer["data"])
    organizations.push_back({Text(entry["organizationID"]), Text(entry["readableName"])});
  return organizations;
}

Json ChildFields() {
  return {"nodeType",
          "nodeId",
          "path",
          "name",
          "ov_nio@node.properties.descriptiveName",
          "ov_nio@node.properties.description",
          "ov_i@contentVersion"};
}

void ReadChildren(Json answer, std::vector<NodeInfo>& nodes, std::int32_t& total) {
  total = kUnknown;
  if (answer.contains("hits")) total = NumberOrUnknown(answer["hits"].at("total"));
  for (Json& hit : answer["hits"]["hits"]) nodes.push_back(ReadChild(hit.at("_source")));
}

Json PathEntryFields() { return {"nodeId", "path", "name"}; }

std::vector<NodePathEntry> ReadPathEntries(Json answer) {
  std::vector<NodePathEntry> entries;
  if (!answer.contains("hits")) return entries;
  for (Json& hit : answer["hits"]["hits"]) {
    Json& source = hit.at("_source");
    entries.push_back({Text(source["nodeId"]), Text(source["path"]), Text(source["name"])});
  }
  return entries;
}

}  // namespace CloudQuorral
