#pragma once
// The address a thumbnail of an image is downloaded from: the image address
// with the query width=520 added when it has no width of its own. No Qt.

#include <optional>
#include <string>
#include <string_view>

namespace tessellor {

inline constexpr const char* THUMBNAIL_WIDTH = "520";

// The address split into scheme, host and path, query pairs and fragment;
// the query's pairs are read as a form (blank values kept; of a repeated
// name the last value counts, in the place of its first), "width=520" is
// added when no "width" pair exists, and the pairs are form-encoded again.
// Nothing for an address that is not https.
std::optional<std::string> thumbnail_address(std::string_view image_address);

}  // namespace tessellor
