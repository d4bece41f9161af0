#pragma once

#include <string>

#include "networking/HeaderMap.h"
#include "networking/MediaType.h"

namespace CloudQuorral {

using WebSocketServer::HeaderMap;

inline constexpr const char* kTokenField = "OrvuCloud-Token";

// The fields of every request to the repository, identity and search services. Storage must never see them.
inline HeaderMap MakeCloudHeaders(const std::string& token) {
  const char* json = ContentTypeOf(WebSocketServer::TMediaType::Json);
  return {{"Content-Type", json}, {"Accept", json}, {kTokenField, token}};
}

}  // namespace CloudQuorral
