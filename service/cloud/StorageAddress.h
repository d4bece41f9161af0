#pragma once

#include <string>
#include <string_view>

#include "service/cloud/ZelAddress.h"

// The addresses that the repository hands out for a transfer. They come encoded, and are used unchanged.
namespace CloudQuorral {

// Throws std::runtime_error for a blank or a control character.
void RequireUsableAddress(std::string_view uri);

struct StorageAddress {
  ZelAddress server;  // always TLS on port 443
  std::string target;
};

// Throws std::runtime_error unless `uri` is usable and begins with "https://", and std::out_of_range when it
// has no path.
StorageAddress SplitStorageAddress(const std::string& uri);

}  // namespace CloudQuorral
