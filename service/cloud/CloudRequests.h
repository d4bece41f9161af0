#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "service/cloud/CloudHeaders.h"
#include "service/cloud/ZelAddress.h"

// One blocking exchange with the cloud each. Unless it says otherwise, a function requires the status 200 and
// throws CloudFailure for any other. Those that return JSON raise the JSON library's error for an answer that
// is none.
namespace CloudQuorral {

using Json = nlohmann::json;

void HttpGet(const ZelAddress& address, const std::string& target, const HeaderMap& headers,
             std::int64_t requiredStatus, std::string& response);
Json HttpGetJson(const ZelAddress& address, const std::string& target, const HeaderMap& headers);
Json HttpPost(const ZelAddress& address, const std::string& target, const HeaderMap& headers,
              const Json& body);
Json HttpPut(const ZelAddress& address, const std::string& target, const HeaderMap& headers,
             const Json& body);
Json HttpPatch(const ZelAddress& address, const std::string& target, const HeaderMap& headers,
               const Json& body);

// Sends `text` as a JSON string, and returns the answer unparsed.
std::string HttpPostText(const ZelAddress& address, const std::string& target, const HeaderMap& headers,
                         const std::string& text);

// Returns true.
bool HttpDelete(const ZelAddress& address, const std::string& target, const HeaderMap& headers);

// Accepts any status, and returns true.
bool HttpOptions(const ZelAddress& address, const std::string& target, const HeaderMap& headers,
                 std::string& response, std::int64_t& status);

// Throws the CloudFailure of a PUT unless `status` is 200. For one that was sent by other means.
void RequirePutAccepted(const std::string& target, std::int64_t status, const std::string& response);

}  // namespace CloudQuorral
