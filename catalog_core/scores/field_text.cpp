/*
 * Provides field text as a view and builds the presence tests on it.
 */
#include "catalog_core/scores/field_text.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/text/normalizers.h"

namespace tessellor::scores {

FieldText::FieldText(const boost::json::value* value) {
    if (!value) return;
    if (value->is_string()) {
        const auto& s = value->get_string();
        // The view points into the JSON value, which must outlive this object unchanged.
        view_ = std::string_view(s.data(), s.size());
        return;
    }
    owned_ = json::text_of(*value);
    // Here the view points into owned_; a copied object's view would still point at the original's
    // text, hence the deleted copies.
    view_ = owned_;
}

FieldText::FieldText(const boost::json::object& record, std::string_view key) : FieldText(json::find(record, key)) {}

bool has_text(const boost::json::object& record, std::string_view key) {
    return !clean_visible_text(FieldText(record, key).view()).empty();
}

bool has_tags(const boost::json::value* tags) {
    if (!tags) return false;
    if (tags->is_array()) {
        for (const auto& tag : tags->get_array()) {
            // One tag with text is enough; a list of blanks counts as no tags.
            if (!normalize_excel_text(tag).empty()) return true;
        }
        return false;
    }
    return !clean_visible_text(json::text_of(*tags)).empty();
}

}  // namespace tessellor::scores
