#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace CloudQuorral {

inline constexpr std::int32_t kDefaultPort = 9002;

// The port that the command line asks for; `arguments` begins with the program's name. Writes the usage text
// to `out` when nothing follows the name. A port that is no number is reported there too, and gives no
// result.
std::optional<std::int32_t> ReadCommandLine(const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace CloudQuorral
