/*
 * Converts tag lists between JSON arrays and string vectors and edits them, with each edit
 * returning a new list. Reading and writing keep the entries as they stand; clean_tag_list does
 * the trimming and dropping, and with_tag_renamed ends in it, while with_tag_added and without_tag
 * may return blanks or repeats. Matching goes through same_tag, which trims the entry but not the
 * tag it is compared with.
 */
#include "catalog_core/tags/tag_lists.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/text/unicode_text.h"

#include <algorithm>
#include <unordered_set>

namespace tessellor {
namespace {

bool has_tag_exactly(const TagList& tags, const std::string& tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

}  // namespace

TagList tags_of(const json::array& tags) {
    TagList out;
    out.reserve(tags.size());
    for (const auto& tag : tags) out.push_back(json::text_of(tag));
    return out;
}

TagList tags_of(const json::object& record) { return tags_of(json::get_array(record, "tags")); }

json::array tags_json(const TagList& tags) {
    json::array out;
    out.reserve(tags.size());
    for (const auto& tag : tags) out.emplace_back(tag);
    return out;
}

TagList clean_tag_list(const TagList& tags) {
    constexpr std::size_t SHORT_LIST = 24;  // a plain scan finds repeats faster below this
    TagList out;
    out.reserve(tags.size());
    std::unordered_set<std::string> seen;
    for (const auto& tag : tags) {
        std::string trimmed = text::trim_space(tag);
        if (trimmed.empty()) continue;
        // Up to 24 entries, out itself is searched and seen stays empty; longer lists use the set,
        // whose insert reports false for a text already there. Either way {" a", "b", "a "} gives
        // {"a", "b"}.
        const bool repeated = tags.size() <= SHORT_LIST ? has_tag_exactly(out, trimmed) : !seen.insert(trimmed).second;
        if (!repeated) out.push_back(std::move(trimmed));
    }
    return out;
}

std::string join_tags(const TagList& tags, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (i) out += separator;
        out += tags[i];
    }
    return out;
}

bool same_tag(std::string_view entry, std::string_view tag) {
    return entry == tag || text::trim_space(entry) == tag;
}

bool has_tag(const TagList& tags, std::string_view tag) {
    return std::any_of(tags.begin(), tags.end(), [tag](const std::string& each) { return same_tag(each, tag); });
}

TagList with_tag_added(TagList tags, const std::string& tag) {
    tags.push_back(tag);
    return tags;
}

TagList with_tag_renamed(const TagList& tags, std::string_view source, const std::string& target) {
    TagList mapped;
    mapped.reserve(tags.size());
    // Renaming "a" to "b" in {"a", "c", "b"} maps to {"b", "c", "b"}, which the cleaning cuts to
    // {"b", "c"}.
    for (const auto& tag : tags) mapped.push_back(same_tag(tag, source) ? target : tag);
    return clean_tag_list(mapped);
}

TagList without_tag(const TagList& tags, std::string_view tag) {
    TagList out;
    for (const auto& each : tags) {
        if (!same_tag(each, tag)) out.push_back(each);
    }
    return out;
}

}  // namespace tessellor
