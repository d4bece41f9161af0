#include "service/cloud/CloudRequests.h"

#include <nlohmann/json.hpp>

#include "service/cloud/Failures.h"
#include "service/cloud/ZelRestClient.h"

namespace CloudQuorral {
namespace {

using WebSocketServer::Status::kOk;

constexpr const char* kPosting = "Posting";
constexpr const char* kPutting = "Put";

template <class Operation, class... Body>
std::string Exchange(const char* action, std::int64_t requiredStatus, Operation operation,
                     const ZelAddress& address, const std::string& target, const HeaderMap& headers,
                     const Body&... body) {
  std::string response;
  std::int64_t status = 0;
  (ZelRestClient(address).*operation)(target, headers, body..., response, status);
  if (status != requiredStatus) throw CloudFailure(action, target, status, response);
  return response;
}

}  // namespace

void HttpGet(const ZelAddress& address, const std::string& target, const HeaderMap& headers,
             std::int64_t requiredStatus, std::string& response) {
  response = Exchange("Requesting", requiredStatus, &ZelRestClient::Get, address, target, headers);
}

Json HttpGetJson(const ZelAddress& address, const std::string& target, const HeaderMap& headers) {
  std::string response;
  HttpGet(address, target, headers, kOk, response);
  return Json::parse(response);
}

Json HttpPost(const ZelAddress& address, const std::string& target, const HeaderMap& headers,
              const Json& body) {
  return Json::parse(Exchange(kPosting, kOk, &ZelRestClient::Post, address, target, headers, body));
}

Json HttpPut(const ZelAddress& address, const std::string& target, const HeaderMap& headers,
             const Json& body) {
  return Json::parse(Exchange(kPutting, kOk, &ZelRestClient::Put, address, target, headers, body));
}

Json HttpPatch(const ZelAddress& address, const std::string& target, const HeaderMap& headers,
               const Json& body) {
  return Json::parse(Exchange("Patch", kOk, &ZelRestClient::Patch, address, target, headers, body));
}

std::string HttpPostText(const ZelAddress& address, const std::string& target, const HeaderMap& headers,
                         const std::string& text) {
  return Exchange(kPosting, kOk, &ZelRestClient::Post, address, target, headers, Json(text));
}

bool HttpDelete(const ZelAddress& address, const std::string& target, const HeaderMap& headers) {
  Exchange("Delete request", kOk, &ZelRestClient::Delete, address, target, headers);
  return true;
}

bool HttpOptions(const ZelAddress& address, const std::string& target, const HeaderMap& headers,
                 std::string& response, std::int64_t& status) {
  ZelRestClient(address).Options(target, headers, response, status);
  return true;
}

void RequirePutAccepted(const std::string& target, std::int64_t status, const std::string& response) {
  if (status != kOk) throw CloudFailure(kPutting, target, status, response);
}

}  // namespace CloudQuorral
