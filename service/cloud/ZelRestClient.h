#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "networking/client/XHRClient.h"
#include "service/cloud/CloudHeaders.h"
#include "service/cloud/ZelAddress.h"

namespace CloudQuorral {

// Makes one blocking call to one service, without a time-out. Any status is an answer here: a failed
// connection is one of the HTTP client's own statuses with an empty body.
class ZelRestClient {
 public:
  explicit ZelRestClient(ZelAddress address) : address_(std::move(address)) {}

  void Get(const std::string& path, const HeaderMap& headers, std::string& response, std::int64_t& status);
  void Delete(const std::string& path, const HeaderMap& headers, std::string& response, std::int64_t& status);
  void Options(const std::string& path, const HeaderMap& headers, std::string& response,
               std::int64_t& status);

  void Post(const std::string& path, const HeaderMap& headers, const nlohmann::json& body,
            std::string& response, std::int64_t& status);
  void Put(const std::string& path, const HeaderMap& headers, const nlohmann::json& body,
           std::string& response, std::int64_t& status);
  void Patch(const std::string& path, const HeaderMap& headers, const nlohmann::json& body,
             std::string& response, std::int64_t& status);

 private:
  const ZelAddress address_;
  WebSocketServer::XHRClient client_;
};

}  // namespace CloudQuorral
