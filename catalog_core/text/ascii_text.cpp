/*
 * Maps or compares text byte by byte through the header's constexpr character functions, leaving
 * length unchanged.
 */
#include "catalog_core/text/ascii_text.h"

#include <algorithm>

namespace tessellor {

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    // A char argument picks the single-character overload, so this is no recursion.
    for (char& c : out) c = ascii_lower(c);
    return out;
}

std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_upper(c);
    return out;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
    // Sizes first: std::equal takes b's length from a.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace tessellor
