#include "service/cloud/ZelRestClient.h"

#include <future>

#include <nlohmann/json.hpp>

namespace CloudQuorral {
namespace {

using WebSocketServer::Response;
using WebSocketServer::TMediaType;
using WebSocketServer::XHRClient;

// One of the client's six verb operations.
using Method = decltype(&XHRClient::Get);

void Request(XHRClient& client, const ZelAddress& address, Method method, const std::string& target,
             const std::string& body, TMediaType type, const HeaderMap& headers, std::int64_t& status,
             std::string& response) {
  client.SetHeaders(headers);
  // Shared, because this frame may be gone before the worker has quite returned from fulfilling it.
  const auto promise = std::make_shared<std::promise<std::shared_ptr<Response>>>();
  auto future = promise->get_future();
  (client.*method)(address.ToAddress(), target, body, type,
                   [promise](std::shared_ptr<Response> answer) { promise->set_value(std::move(answer)); });
  const std::shared_ptr<Response> answer = future.get();
  status = answer->status;
  response = answer->body ? std::move(*answer->body).str() : std::string();
}

}  // namespace

void ZelRestClient::Get(const std::string& path, const HeaderMap& headers, std::string& response,
                        std::int64_t& status) {
  Request(client_, address_, &XHRClient::Get, path, "", TMediaType::Any, headers, status, response);
}

void ZelRestClient::Delete(const std::string& path, const HeaderMap& headers, std::string& response,
                           std::int64_t& status) {
  Request(client_, address_, &XHRClient::Delete, path, "", TMediaType::Any, headers, status, response);
}

void ZelRestClient::Options(const std::string& path, const HeaderMap& headers, std::string& response,
                            std::int64_t& status) {
  Request(client_, address_, &XHRClient::Options, path, "", TMediaType::Any, headers, status, response);
}

void ZelRestClient::Post(const std::string& path, const HeaderMap& headers, const nlohmann::json& body,
                         std::string& response, std::int64_t& status) {
  Request(client_, address_, &XHRClient::Post, path, body.dump(), TMediaType::Json, headers, status,
          response);
}

void ZelRestClient::Put(const std::string& path, const HeaderMap& headers, const nlohmann::json& body,
                        std::string& response, std::int64_t& status) {
  Request(client_, address_, &XHRClient::Put, path, body.dump(), TMediaType::Json, headers, status, response);
}

void ZelRestClient::Patch(const std::string& path, const HeaderMap& headers, const nlohmann::json& body,
                          std::string& response, std::int64_t& status) {
  Request(client_, address_, &XHRClient::Patch, path, body.dump(), TMediaType::Json, headers, status,
          response);
}

}  // namespace CloudQuorral
