#pragma once

#include <string>

namespace CloudQuorral {

// The absolute path of the folder in which the user's programs keep their data, or the empty text when the
// user has no home. The folder need not exist, and is not created.
std::string applicationSupportDirectory();

}  // namespace CloudQuorral
