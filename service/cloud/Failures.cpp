#include "service/cloud/Failures.h"

#include <iomanip>
#include <sstream>

namespace CloudQuorral {
namespace {

template <class... Pieces>
std::string Join(const Pieces&... pieces) {
  std::ostringstream text;
  (text << ... << pieces);
  return std::move(text).str();
}

}  // namespace

CloudFailure::CloudFailure(std::string_view action, std::string_view target, std::int64_t status,
                           std::string_view body)
    : std::runtime_error(Join(action, " \"", target, "\" failed with code ", status, ": ", body)),
      status_(status) {}

std::runtime_error FileFailure(std::string_view action, const std::filesystem::path& path) {
  return std::runtime_error(Join("Failed to ", action, " ", std::quoted(path.native()), "."));
}

}  // namespace CloudQuorral
