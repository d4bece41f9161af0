#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace Testing {

// A new folder that goes, with all that is in it, when this object does.
class TemporaryFolder {
 public:
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

  // The names directly in it.
  std::set<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view content);

// Bytes of every value, in no short cycle; the same on every call.
std::string BinaryData(std::size_t size);

}  // namespace Testing
