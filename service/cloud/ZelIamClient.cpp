#include "service/cloud/ZelIamClient.h"

#include <nlohmann/json.hpp>

#include "service/cloud/CloudTarget.h"

namespace CloudQuorral {

Json ZelIamClient::GetOrganizations(bool admin, const std::string& companyCode, bool isSiteCreator,
                                    bool subscriptionFree, bool freeTier, bool hasUserNode) const {
  const std::string target = CloudTarget("/rest/V3/iam/organizations")
                                 .With("admin", admin)
                                 .With("companyCode", companyCode)
                                 .With("isSiteCreator", isSiteCreator)
                                 .With("subscriptionFree", subscriptionFree)
                                 .With("freeTier", freeTier)
                                 .With("hasUserNode", hasUserNode)
                                 .With("start", "0")
                                 .With("length", "500");
  return HttpGetJson(address_, target, headers_);
}

}  // namespace CloudQuorral
