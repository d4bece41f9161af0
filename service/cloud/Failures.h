#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

// The failures that say whose fault they are. They do so by their type, because their texts also hold words
// that the caller or the cloud chose.
namespace CloudQuorral {

// What the caller gave cannot be used. Nothing has been sent for it.
class InvalidInput : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An exchange ended with another status than it requires. That may be one of the HTTP client's own.
class CloudFailure : public std::runtime_error {
 public:
  // `action` names the request: "Requesting", say.
  CloudFailure(std::string_view action, std::string_view target, std::int64_t status, std::string_view body);

  std::int64_t Status() const { return status_; }

 private:
  std::int64_t status_;
};

// Failed to <action> "<path>".
std::runtime_error FileFailure(std::string_view action, const std::filesystem::path& path);

}  // namespace CloudQuorral
