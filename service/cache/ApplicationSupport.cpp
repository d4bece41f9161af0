#include "service/cache/ApplicationSupport.h"

#include <cstdlib>
#include <filesystem>

namespace CloudQuorral {
namespace {

namespace fs = std::filesystem;

// Empty unless the variable holds an absolute path.
fs::path FolderIn(const char* variable) {
  const char* value = std::getenv(variable);  // NOLINT(concurrency-mt-unsafe): nothing here sets a variable
  return value && fs::path(value).is_absolute() ? value : "";
}

std::string BelowHome(const char* folder) {
  const fs::path home = FolderIn("HOME");
  return home.empty() ? home : home / folder;
}

}  // namespace

std::string applicationSupportDirectory() {
#ifdef __APPLE__
  return BelowHome("Library/Application Support");
#else
  const std::string dataHome = FolderIn("XDG_DATA_HOME");
  return dataHome.empty() ? BelowHome(".local/share") : dataHome;
#endif
}

}  // namespace CloudQuorral
