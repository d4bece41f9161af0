/*
 * Turns cloud records into JSON objects under the keys that callers see. Lists of records pass
 * through here element by element.
 */
#include "service/rest/Replies.h"

#include <nlohmann/json.hpp>

namespace CloudQuorral {

void to_json(nlohmann::json& json, const NodeInfo& node) {
  // Pairs that begin with a string make an object, not an array.
  json = {{"description", node.description},
          {"descriptiveName", node.descriptiveName},
          {"id", node.id},
          {"isFolder", node.isFolder},
          {"name", node.name},
          {"path", node.path},
          {"version", node.version}};
}

void to_json(nlohmann::json& json, const OrganizationInfo& organization) {
  json = {{"organizationID", organization.organizationID}, {"readableName", organization.readableName}};
}

}  // namespace CloudQuorral
