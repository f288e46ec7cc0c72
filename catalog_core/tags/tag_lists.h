#pragma once
// A product's tags as a list of texts, and the changes the tags centre makes
// to one list. Comparisons are exact (letter case and accents count) between
// trimmed texts, as the tag index holds them.

#include "catalog_core/base/json_io.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

using TagList = std::vector<std::string>;

// The record's tags, each as text, as they stand (nothing trimmed or dropped).
TagList tags_of(const json::object& record);
TagList tags_of(const json::array& tags);
json::array tags_json(const TagList& tags);

// Each tag trimmed; empty ones and every later repeat of the same text dropped.
TagList clean_tag_list(const TagList& tags);
std::string join_tags(const TagList& tags, std::string_view separator = ", ");
// Whether the entry, trimmed, is the (trimmed) tag.
bool same_tag(std::string_view entry, std::string_view tag);
bool has_tag(const TagList& tags, std::string_view tag);

// The list with the tag at the end.
TagList with_tag_added(TagList tags, const std::string& tag);
// Every entry equal to source becomes target; then cleaned, so a product that
// carried both keeps the target once, where the first of the two stood.
TagList with_tag_renamed(const TagList& tags, std::string_view source, const std::string& target);
// Every occurrence of the tag removed.
TagList without_tag(const TagList& tags, std::string_view tag);

}  // namespace tessellor
