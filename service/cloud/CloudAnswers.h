#pragma once

#include <initializer_list>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "service/cloud/Records.h"

// Reads the cloud's answers. A member of the wrong type, or a missing one that is needed, raises the JSON
// library's error. The cloud chooses how deep an answer is and a copy recurses, so answers are moved in and
// read in place.
namespace CloudQuorral {

// The value at the end of `keys`; null when one of them is missing or does not lead through an object.
const nlohmann::json& JsonValueAt(const nlohmann::json& value, std::initializer_list<const char*> keys);

NodeInfo ReadNode(const nlohmann::json& node);
std::vector<OrganizationInfo> ReadOrganizations(nlohmann::json answer);

// Each of the two searches: the members to ask for under "_source", and how to read what comes back.
nlohmann::json ChildFields();
void ReadChildren(nlohmann::json answer, std::vector<NodeInfo>& nodes, std::int32_t& total);

nlohmann::json PathEntryFields();
std::vector<NodePathEntry> ReadPathEntries(nlohmann::json answer);

}  // namespace CloudQuorral
