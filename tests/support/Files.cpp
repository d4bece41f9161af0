/*
 * Gives tests scratch folders, whole-file reads and writes that throw on failure, and repeatable
 * pseudo-random bytes.
 */
#include "tests/support/Files.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace Testing {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder() {
  std::string pattern = fs::temp_directory_path() / "cloudquorral-test-XXXXXX";
  // mkdtemp creates the folder and writes its unique name over the X's in place, so the pattern
  // then holds the real path.
  if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), pattern);
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // The overload with an error code reports failure without throwing, as a destructor must not
  // throw.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::set<std::string> TemporaryFolder::Names() const {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) names.insert(entry.path().filename());
  return names;
}

std::string ReadFile(const fs::path& path) {
  const std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream content;
  content << file.rdbuf();
  return std::move(content).str();
}

void WriteFile(const fs::path& path, std::string_view content) {
  // Flushing inside the condition brings a late write error, such as a full disk, into the tested
  // state.
  if (!(std::ofstream(path, std::ios::binary) << content << std::flush)) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

std::string BinaryData(std::size_t size) {
  std::string data(size, '\0');
  // The generator starts from its fixed default seed, which makes the bytes repeat.
  std::generate(data.begin(), data.end(), std::minstd_rand());
  return data;
}

}  // namespace Testing
