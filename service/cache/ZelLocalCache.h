#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "service/cloud/ZelCloudContext.h"

namespace CloudQuorral {

// Mirrors documents of the cloud, under the names of their folders, in Vantrel/Quorral/Cache below the user's
// application-support folder. It never refreshes a name or a copy, and never deletes. For one thread at a
// time.
class ZelLocalCache {
 public:
  explicit ZelLocalCache(std::unique_ptr<ZelCloudContext> context) : context_(std::move(context)) {}

  // The local copy of a document, whose `cloudPath` begins with the repository's id. It costs one search
  // unless the path is known, and one download unless the copy exists. A node that the search does not find,
  // or whose name is no plain file name, is a std::runtime_error before anything is created.
  std::filesystem::path GetLocalPath(const std::string& cloudPath);

 private:
  const std::string& NameOf(const std::string& cloudPath) const;

  const std::unique_ptr<ZelCloudContext> context_;
  std::unordered_map<std::string, NodePathEntry> entries_;  // by cloud path
};

}  // namespace CloudQuorral
