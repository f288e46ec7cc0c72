#pragma once
// Build versions of two or three groups of decimal digits ("0.59", "0.59.1")
// and their order.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessellor {

using VersionNumbers = std::array<std::uint64_t, 3>;

// The trimmed text when it is a valid version; raises UpdateError
// "Update version is invalid." otherwise.
std::string _validated_version(std::string_view text);
// The groups as numbers, padded with zeros to three ("0.59" gives 0, 59, 0).
VersionNumbers _version_tuple(std::string_view text);
// True when the remote version's numbers are greater, compared from the left.
bool is_newer_version(std::string_view remote, std::string_view current);

}  // namespace tessellor
