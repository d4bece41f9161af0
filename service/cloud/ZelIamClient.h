#pragma once

#include <string>

#include "service/cloud/CloudRequests.h"

namespace CloudQuorral {

// The identity service of one account. Its operation blocks, and fails as those of CloudRequests.h do.
class ZelIamClient {
 public:
  ZelIamClient(ZelAddress address, const std::string& token)
      : address_(std::move(address)), headers_(MakeCloudHeaders(token)) {}

  // The first 500 organizations of the token's user.
  Json GetOrganizations(bool admin, const std::string& companyCode, bool isSiteCreator, bool subscriptionFree,
                        bool freeTier, bool hasUserNode) const;

 private:
  const ZelAddress address_;
  const HeaderMap headers_;
};

}  // namespace CloudQuorral
