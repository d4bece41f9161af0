#pragma once

#include <cstdint>
#include <string>

// What the cloud's answers are turned into.
namespace CloudQuorral {

// Stands for a version or a total that the cloud did not give.
inline constexpr std::int32_t kUnknown = -1;

struct NodeInfo {
  std::string name;
  std::string descriptiveName;
  std::string description;
  bool isFolder = false;
  std::string id;
  std::string path;
  std::int32_t version = kUnknown;

  bool operator==(const NodeInfo&) const = default;
};

struct NodePathEntry {
  std::string nodeId;
  std::string path;
  std::string name;
};

struct OrganizationInfo {
  std::string organizationID;
  std::string readableName;
};

}  // namespace CloudQuorral
