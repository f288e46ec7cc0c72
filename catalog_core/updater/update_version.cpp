/*
 * Validates version texts and orders them by number rather than by character. All the functions
 * rest on split_groups(), so a text that passes validation can also be compared.
 */
#include "catalog_core/updater/update_version.h"

#include "catalog_core/text/unicode_text.h"
#include "catalog_core/updater/update_error.h"

#include <charconv>
#include <vector>

namespace tessellor {
namespace {

constexpr const char* INVALID_VERSION = "Update version is invalid.";

// The digit groups of a version, or nothing when it is not one.
bool split_groups(std::string_view text, std::vector<std::uint64_t>& groups) {
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view group = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
        // Refuses an empty text, "1..2" and a trailing dot as in "1.2.".
        if (group.empty()) return false;
        for (char c : group) {
            if (c < '0' || c > '9') return false;
        }
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(group.data(), group.data() + group.size(), value);
        if (error != std::errc() || end != group.data() + group.size()) return false;  // too large
        groups.push_back(value);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return groups.size() == 2 || groups.size() == 3;
}

}  // namespace

// The text itself is kept, leading zeros included, and holds only digits and dots.
std::string _validated_version(std::string_view text) {
    std::string trimmed = text::trim_space(text);
    std::vector<std::uint64_t> groups;
    if (!split_groups(trimmed, groups)) throw UpdateError(INVALID_VERSION);
    return trimmed;
}

VersionNumbers _version_tuple(std::string_view text) {
    std::vector<std::uint64_t> groups;
    if (!split_groups(_validated_version(text), groups)) throw UpdateError(INVALID_VERSION);
    VersionNumbers numbers{0, 0, 0};
    // split_groups() allows at most three groups, so the index stays within the array.
    for (std::size_t i = 0; i < groups.size(); ++i) numbers[i] = groups[i];
    return numbers;
}

// Arrays compare element by element, so "0.10" is newer than "0.9" because 10 > 9, and "0.59"
// equals "0.59.0".
bool is_newer_version(std::string_view remote, std::string_view current) {
    return _version_tuple(remote) > _version_tuple(current);
}

}  // namespace tessellor
