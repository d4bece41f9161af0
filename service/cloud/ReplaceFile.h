#pragma once

#include <filesystem>
#include <string_view>

namespace CloudQuorral {

// Makes `content` the content of the file at `path`, all at once or not at all: it is written beside the file
// and renamed into place. A failure is a std::runtime_error, and leaves the folder as it was.
//
// Otherwise it acts like a plain overwrite: it follows symbolic links, keeps the permission bits, refuses a
// file that it may not write, and writes straight into a device or a pipe.
void ReplaceFile(const std::filesystem::path& path, std::string_view content);

}  // namespace CloudQuorral
