#pragma once

namespace CloudQuorral {

inline constexpr int kMajorVersion = 24;
inline constexpr int kMinorVersion = 3;
inline constexpr int kBuildNumber = 1529687;

}  // namespace CloudQuorral
