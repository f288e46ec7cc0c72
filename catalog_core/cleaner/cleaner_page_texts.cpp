/*
 * Chooses the texts the cleaner page shows for a finding: its group, list title, field label and
 * card detail. The finding's code decides most choices, and the chosen text key is resolved
 * through ui_text with placeholder values taken from the finding. The group key drives the rest,
 * since labels, descriptions, button texts and the hints on the card all follow from it. Nothing
 * here changes the finding.
 */
#include "catalog_core/cleaner/cleaner_page_texts.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/text_keys.h"

#include <algorithm>
#include <utility>

namespace tessellor {
namespace {

constexpr std::string_view NO_TEXT = "—";

struct GroupTexts {
    std::string_view group;
    std::string_view label;
    std::string_view description;
    std::string_view action;
};

// The review row must stay last, because the lookup below falls back to index 2.
constexpr std::array<GroupTexts, 3> GROUP_TEXTS = {{
    {cleaner_group::BULK, "cleaner.group.bulk", "cleaner.group.bulk_desc", "cleaner.action.bulk"},
    {cleaner_group::CHOICE, "cleaner.group.choice", "cleaner.group.choice_desc", "cleaner.action.choose"},
    {cleaner_group::REVIEW, "cleaner.group.review", "cleaner.group.review_desc", "cleaner.action.review"},
}};

// An unknown group gets the review texts, the same group that _cleaner_group_key falls back to.
const GroupTexts& texts_of(std::string_view group) {
    for (const auto& texts : GROUP_TEXTS) {
        if (texts.group == group) return texts;
    }
    return GROUP_TEXTS[2];
}

// The fallback also replaces a param that is present but empty after cleaning, so a title is not
// left with a gap.
std::string param_text(const CleanerFinding& finding, std::string_view key, std::string_view fallback) {
    std::string text = clean_text(json::get_string(finding.params, key));
    return text.empty() ? std::string(fallback) : text;
}

std::string or_no_text(std::string text) { return text.empty() ? std::string(NO_TEXT) : std::move(text); }

}  // namespace

// Known codes are placed by code alone, whatever their flags say. The flags matter just for codes
// not listed here.
std::string_view _cleaner_group_key(const CleanerFinding& finding) {
    const std::string_view code = finding.code;
    // The same three codes as is_written_form_code; a new written-form code has to be added in
    // both places to be grouped and titled alike.
    if (code == cleaner_code::TAG_VARIANT || code == cleaner_code::TYPE_VARIANT ||
        code == cleaner_code::VENDOR_VARIANT) {
        return cleaner_group::BULK;
    }
    if (code == cleaner_code::MISSING_TYPE || code == cleaner_code::CATEGORY_DRIFT ||
        code == cleaner_code::MISSING_VENDOR || code == cleaner_code::MISSING_CATEGORY) {
        return cleaner_group::CHOICE;
    }
    // Listing the review codes keeps them in review even if a finding carries fixable, which would
    // otherwise move it to another group on the next line.
    const bool known = code == cleaner_code::DUPLICATE_SKU || code == cleaner_code::DUPLICATE_BARCODE ||
                       code == cleaner_code::VARIANT_LIMIT || code == cleaner_code::DUPLICATE_PRODUCT ||
                       code == cleaner_code::PRODUCTS_WITHOUT_IMAGES ||
                       code == cleaner_code::PRODUCTS_WITHOUT_COLLECTIONS ||
                       code == cleaner_code::DUPLICATE_COLLECTION || code == cleaner_code::EMPTY_COLLECTIONS;
    // An unknown code with fixable and requires_choice both set goes to choice, and with fixable
    // alone to bulk. Without fixable it lands in review, even if requires_choice is set.
    if (!known && finding.fixable) return finding.requires_choice ? cleaner_group::CHOICE : cleaner_group::BULK;
    return cleaner_group::REVIEW;
}

std::string _cleaner_group_label(std::string_view group) { return ui_text(texts_of(group).label); }
std::string _cleaner_group_description(std::string_view group) { return ui_text(texts_of(group).description); }
std::string _cleaner_action_label(std::string_view group) { return ui_text(texts_of(group).action); }

std::string _cleaner_title(const CleanerFinding& finding) {
    return ui_text(finding.title_key, finding_text_params(finding));
}

std::string _cleaner_detail(const CleanerFinding& finding) {
    return ui_text(finding.detail_key, finding_text_params(finding));
}

std::string _cleaner_field_label(std::string_view field) {
    static constexpr std::pair<std::string_view, std::string_view> LABELS[] = {
        {"vendor", "cleaner.field.vendor"},   {"productType", "cleaner.field.product_type"},
        {"tags", "cleaner.field.tags"},       {"category", "cleaner.field.category"},
        {"sku", "cleaner.field.sku"},         {"barcode", "cleaner.field.barcode"},
        {"variants", "cleaner.field.variants"},
    };
    // Stays in place for fields without a label of their own, such as "media" or "collection"; the
    // raw field name is passed along as a placeholder value.
    std::string_view key = "cleaner.field.other";
    for (const auto& [name, label] : LABELS) {
        if (name == field) key = label;
    }
    return ui_text(key, {{"field", std::string(field)}});
}

std::string _cleaner_list_title(const CleanerFinding& finding) {
    const std::string_view code = finding.code;
    const std::string key = "cleaner.list." + finding.code;
    // The canonical form may be empty, in which case the title shows a dash as its target.
    if (is_written_form_code(code)) return ui_text(key, {{"target", or_no_text(clean_text(finding.canonical))}});
    if (code == cleaner_code::CATEGORY_DRIFT) {
        return ui_text(key, {{"product_type", param_text(finding, "product_type", NO_TEXT)},
                             {"count", param_text(finding, "category_count", "0")}});
    }
    if (code == cleaner_code::DUPLICATE_SKU || code == cleaner_code::DUPLICATE_BARCODE) {
        return ui_text(key, {{"target", param_text(finding, "target", NO_TEXT)}});
    }
    if (code == cleaner_code::DUPLICATE_PRODUCT || code == cleaner_code::DUPLICATE_COLLECTION) {
        return ui_text(key, {{"target", param_text(finding, "target", NO_TEXT)},
                             {"count", param_text(finding, "count", "0")}});
    }
    if (code == cleaner_code::PRODUCTS_WITHOUT_IMAGES || code == cleaner_code::EMPTY_COLLECTIONS) {
        return ui_text(key, {{"count", param_text(finding, "count", "0")}});
    }
    // Reached by the missing-value codes, variant_limit, products_without_collections and unknown
    // codes, which use the finding's own title key instead of a list key.
    return _cleaner_title(finding);
}

// An empty type reads as "product". Otherwise the view points into the finding's own string, so it
// must not outlive the finding or a change to that field.
std::string_view _cleaner_entity_type(const CleanerFinding& finding) {
    return finding.entity_type.empty() ? std::string_view("product") : std::string_view(finding.entity_type);
}

std::string cleaner_card_detail(const CleanerFinding& finding, std::size_t staged) {
    std::string text = _cleaner_detail(finding);
    if (!finding.variants.empty()) {
        std::string values;
        // Caps the list at eight forms: of 11 variants the first 8 appear, and the text does not
        // mention the other 3.
        const std::size_t shown = std::min<std::size_t>(finding.variants.size(), 8);
        for (std::size_t i = 0; i < shown; ++i) {
            if (i > 0) values += " • ";
            values += finding.variants[i];
        }
        text += "\n\n" + ui_text("cleaner.current_values", {{"values", values}});
    }
    const std::string_view group = _cleaner_group_key(finding);
    // Choice and review each add a hint; a bulk finding gets none.
    if (group == cleaner_group::CHOICE) text += "\n\n" + ui_text("cleaner.choice.selection_hint");
    if (group == cleaner_group::REVIEW) text += "\n\n" + ui_text("cleaner.review.no_auto_fix");
    if (staged > 0) {
        // Tags have their own message because a second tag fix builds on the staged list, whereas
        // for other fields it replaces the staged value.
        text += "\n\n" + ui_text(finding.field == "tags" ? "cleaner.staged.detail_tags" : "cleaner.staged.detail",
                                 {{"count", std::to_string(staged)}, {"field", _cleaner_field_label(finding.field)}});
    }
    return text;
}

}  // namespace tessellor
