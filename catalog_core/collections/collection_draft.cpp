/*
 * Lays a staged payload over a stored collection to give the draft shown for it. A field missing
 * from the payload keeps its stored value.
 */
#include "catalog_core/collections/collection_draft.h"

#include "catalog_core/base/json_access.h"

namespace tessellor {

json::object _draft_collection_from_payload(const json::object& before, const json::object& payload) {
    json::object draft = before;
    for (const char* field : {"title", "handle", "descriptionHtml", "sortOrder", "templateSuffix"}) {
        if (const auto* value = json::find(payload, field)) draft[field] = *value;
    }
    if (const auto* seo = json::find(payload, "seo"); seo && seo->is_object()) {
        json::object merged = json::get_object(before, "seo");
        // Merges field by field, as assigning the payload's seo whole would lose the stored
        // description when only the title is sent.
        for (const auto& member : seo->get_object()) merged[member.key()] = member.value();
        draft["seo"] = std::move(merged);
    }
    if (const auto* rules = json::find(payload, "ruleSet")) draft["ruleSet"] = *rules;
    if (const auto* image = json::find(payload, "image")) {
        // Any image value that is not an object, null included, clears the image.
        if (!image->is_object()) {
            draft["image"] = nullptr;
        } else {
            // Starts from the stored image so that its other fields survive. The payload names the
            // address "src", while the record keeps it as "url".
            json::object kept = json::get_object(before, "image");
            const std::string src = json::get_string(image->get_object(), "src");
            if (!src.empty()) kept["url"] = src;
            draft["image"] = std::move(kept);
        }
    }
    return draft;
}

}  // namespace tessellor
