#include "service/cloud/StorageAddress.h"

#include <stdexcept>

#include "networking/WireSafety.h"

namespace CloudQuorral {

void RequireUsableAddress(std::string_view uri) {
  if (!WebSocketServer::IsSafeTarget(uri)) {
    throw std::runtime_error("The cloud handed out an address with a blank or a control character");
  }
}

StorageAddress SplitStorageAddress(const std::string& uri) {
  constexpr std::string_view kScheme = "https://";
  if (!uri.starts_with(kScheme)) throw std::runtime_error("https expected");
  RequireUsableAddress(uri);
  const std::size_t slash = uri.find('/', kScheme.size() + 1);
  if (slash == std::string::npos) throw std::out_of_range("The storage address has no path");
  return {{uri.substr(kScheme.size(), slash - kScheme.size()), kHttpsPort, true}, uri.substr(slash)};
}

}  // namespace CloudQuorral
