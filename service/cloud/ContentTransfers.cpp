#include <fstream>

#include <nlohmann/json.hpp>

#include "networking/websocket/Client.h"
#include "service/cloud/CloudTarget.h"
#include "service/cloud/Failures.h"
#include "service/cloud/ReplaceFile.h"
#include "service/cloud/StorageAddress.h"
#include "service/cloud/ZelRepositoryClient.h"

namespace CloudQuorral {
namespace {

namespace Status = WebSocketServer::Status;
using WebSocketServer::Response;

CloudTarget ContentTarget(const std::string& ref, const std::string& contentId) {
  return CloudTarget("/CONTENT/v0/", ref).With("contentid", contentId);
}

HeaderMap CrossOriginHeaders(const char* method, const std::string& origin) {
  return {{"Access-Control-Request-Headers", "content-type"},
          {"Access-Control-Request-Method", method},
          {"Origin", origin}};
}

// A folder opens like a file, and with some standard libraries reads as an empty one.
std::ifstream OpenForUpload(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::error_code unknown;
  if (!file || std::filesystem::is_directory(path, unknown)) throw FileFailure("open", path);
  return file;
}

struct PutOutcome {
  Response response;
  bool fileWasRead;
};

// Throws only before the PUT has begun.
PutOutcome PutFile(const StorageAddress& storage, const std::string& origin,
                   const std::filesystem::path& path) {
  WebSocketServer::Client client(storage.server.ToAddress());
  client.SetHeaders(CrossOriginHeaders("PUT", origin));
  const Response preflight = client.Options(storage.target, "");
  if (preflight.status != Status::kOk) {
    throw std::runtime_error("CORS is not configured correctly: " + preflight.body->str());
  }
  std::ifstream file = OpenForUpload(path);
  Response response = client.PutStream(storage.target, file);
  return {std::move(response), !file.bad()};
}

}  // namespace

void ZelRepositoryClient::UploadContent(const std::string& ref, const std::string& contentId,
                                        const std::filesystem::path& localPath, bool overwrite) const {
  const std::string target = ContentTarget(ref, contentId).With("s3uri", true).With("overwrite", overwrite);
  Json transfer = HttpPost(address_, target, headers_, nullptr);
  const auto contentUri = transfer["contentUri"].get<std::string>();
  const auto statusUri = transfer["statusUri"].get<std::string>();
  SetUploadStatus(statusUri, "alive");

  const StorageAddress storage = SplitStorageAddress(contentUri);
  const auto [response, fileWasRead] = PutFile(storage, address_.Origin(), localPath);
  SetUploadStatus(statusUri, response.status == Status::kOk ? "completed" : "canceled");
  if (!fileWasRead) throw FileFailure("read", localPath);
  RequirePutAccepted(storage.target, response.status, response.body->str());
}

void ZelRepositoryClient::DownloadContent(const std::string& ref, const std::string& contentId,
                                          const std::filesystem::path& localPath) const {
  std::string contentUri;
  HttpGet(address_, ContentTarget(ref, contentId), headers_, Status::kSeeOther, contentUri);
  const StorageAddress storage = SplitStorageAddress(contentUri);
  std::string content;
  HttpGet(storage.server, storage.target, CrossOriginHeaders("GET", ""), Status::kOk, content);
  ReplaceFile(localPath, content);
}

}  // namespace CloudQuorral
