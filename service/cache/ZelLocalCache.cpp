#include "service/cache/ZelLocalCache.h"

#include <stdexcept>
#include <vector>

#include "service/cache/ApplicationSupport.h"

namespace CloudQuorral {
namespace {

namespace fs = std::filesystem;

// R/A/D gives R, R/A and R/A/D.
std::vector<std::string> PathsDownTo(const std::string& path) {
  std::vector<std::string> paths;
  for (auto slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    paths.push_back(path.substr(0, slash));
  }
  paths.push_back(path);
  return paths;
}

bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

fs::path CacheRoot() {
  const fs::path base = applicationSupportDirectory();
  return (base.empty() ? fs::temp_directory_path() : base) / "Vantrel" / "Quorral" / "Cache";
}

}  // namespace

fs::path ZelLocalCache::GetLocalPath(const std::string& cloudPath) {
  const std::vector<std::string> paths = PathsDownTo(cloudPath);
  if (!entries_.contains(cloudPath)) {
    for (const NodePathEntry& entry : context_->FindNodesByPath(paths))
      entries_.try_emplace(entry.path, entry);
  }
  fs::path belowRoot;
  for (const std::string& path : paths) belowRoot /= NameOf(path);

  fs::path copy = CacheRoot() / belowRoot;
  if (!fs::exists(copy.parent_path())) fs::create_directories(copy.parent_path());
  if (!fs::exists(copy)) context_->Download(cloudPath, copy);
  return copy;
}

const std::string& ZelLocalCache::NameOf(const std::string& cloudPath) const {
  const auto entry = entries_.find(cloudPath);
  if (entry == entries_.end()) throw std::runtime_error("The cloud has no node \"" + cloudPath + "\".");
  const std::string& name = entry->second.name;
  if (!IsPlainName(name)) {
    throw std::runtime_error("The node \"" + cloudPath + "\" cannot be stored under its name \"" + name +
                             "\".");
  }
  return name;
}

}  // namespace CloudQuorral
