#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tests/support/HTTPPeer.h"

namespace Testing {

// A small, strict cloud in memory: repo., iam., search. and storage.cloud.test, over TLS on port 443. It
// starts with the empty repository "main", whose name is "Main library". Thread-safe.
class StandInCloud {
 public:
  static constexpr const char* kHost = "repo.cloud.test";
  static constexpr const char* kToken = "secret-demo-token";

  StandInCloud();
  ~StandInCloud();

  void AddFolder(const std::string& path);
  void AddDocument(const std::string& path, const std::string& content);

  // Nothing when there is no such node.
  std::optional<std::string> ContentOf(const std::string& path);

  // From now on, answers with `response` when "METHOD target" begins with `start`. Replaces the last
  // override.
  void Override(std::string start, std::string response);

  // The answer to `request`, for serving the same cloud on another port.
  std::string Answer(const HTTPRequest& request);

  // What has come to port 443 since the last call.
  std::vector<HTTPRequest> TakeRequests() { return peer_.TakeRequests(); }

 private:
  class Services;

  std::mutex mutex_;  // guards the three below
  const std::unique_ptr<Services> services_;
  std::string overridden_;
  std::string override_;

  HTTPPeer peer_;
};

}  // namespace Testing
