#pragma once

#include <nlohmann/json_fwd.hpp>

#include "service/cloud/Records.h"

// The records as callers get to see them. The JSON library finds these by their name.
namespace CloudQuorral {

void to_json(nlohmann::json& json, const NodeInfo& node);
void to_json(nlohmann::json& json, const OrganizationInfo& organization);

}  // namespace CloudQuorral
