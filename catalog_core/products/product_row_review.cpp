/*
 * Compares one workbook row with its stored product and turns the differences into a pending plan.
 * _product_review_fields looks the product up by id and pushes one field per compared attribute,
 * throwing ShopifyError for a row it refuses. _product_row_to_plan then reads those fields by
 * position through the Field enum, so the order of the pushes and the order of the enum must stay
 * the same. A changed field puts its value into the payload and an entry into the diff; a row
 * without changes gives no plan.
 */
#include "catalog_core/products/product_row_review.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/products/product_status.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/tags/tag_lists.h"
#include "catalog_core/taxonomy/shopify_taxonomy.h"
#include "catalog_core/text/description_text.h"
#include "catalog_core/text/normalizers.h"

#include <string>

namespace tessellor {

namespace {

constexpr std::string_view TAXONOMY_ID_PREFIX = "gid://shopify/TaxonomyCategory/";

// The fields in the order the plan and the preview take them.
enum Field { TITLE, VENDOR, TYPE, CATEGORY, TAGS, DESCRIPTION, SEO_TITLE, SEO_DESCRIPTION, HANDLE, STATUS };

// Reads both stored forms, an array or a single text split like a workbook cell. Each tag goes
// through the same normalising as a typed one and empty tags are dropped, so old and new lists can
// be compared.
std::vector<std::string> stored_tags(const json::object& product) {
    std::vector<std::string> tags;
    const auto* value = json::find(product, "tags");
    if (!value) return tags;
    if (!value->is_array()) return split_tags_cell(json::text_of(*value));
    for (const auto& tag : value->get_array()) {
        std::string text = normalize_excel_text(tag);
        if (!text.empty()) tags.push_back(std::move(text));
    }
    return tags;
}

// The fallback passed for the name is empty, so an empty answer means that the list does not know
// the id.
bool known_category(std::string_view id) { return !id.empty() && !taxonomy_name_for_id(id, "").empty(); }

// The ids decide whether the category changed and what is sent; the shown texts are for the
// preview and the diff. An empty new_id means no category.
struct CategoryChoice {
    std::string old_id, new_id, old_shown, new_shown;
};

CategoryChoice resolve_category(const ReviewRow& row, const json::object& product, const std::string& title) {
    const json::object& category = json::get_object(product, "category");
    CategoryChoice choice;
    choice.old_id = normalize_excel_text(json::get_string(category, "id"));
    const std::string full_name = json::get_string(category, "fullName");
    const std::string name = json::get_string(category, "name");
    const std::string taxonomy_old = taxonomy_name_for_id(choice.old_id, "");
    const std::string typed = row.text("Shopify Kategori");
    const std::string cell_id = row.text("Shopify Kategori ID");
    // With an empty path cell new_id stays empty, whatever the id cell holds; a product that had a
    // category then gets a plan that clears it.
    if (!typed.empty()) {
        const std::string key = normalize_label(typed);
        // The typed text still names the stored category when it equals one of its three known
        // names in normal form.
        const bool current =
            key == normalize_label(full_name) || key == normalize_label(name) || key == normalize_label(taxonomy_old);
        // An id cell beside the stored path names another category unless it
        // is a spreadsheet program's lookup of the stored path that another
        // category shares in its normal form (the lookup gives the first).
        const bool exact = typed == full_name || typed == name || typed == taxonomy_old;
        // Filled only when the id cell holds a listed id other than the stored one, so a non-empty
        // name means that the two cells may disagree.
        const std::string cell_name =
            cell_id.empty() || cell_id == choice.old_id ? std::string() : taxonomy_name_for_id(cell_id, "");
        // Let stored id 1 have path P and id 2 path Q, with 2 in the id cell. Typed P picks 2 if P
        // and Q differ in normal form. If they share it, typed P keeps 1, because the id may be a
        // mere lookup result, while typed Q, not being a stored name, picks 2.
        if (current && !cell_name.empty() && (normalize_label(cell_name) != key || (!exact && cell_name == typed))) {
            choice.new_id = cell_id;
        } else if (current) {
            choice.new_id = choice.old_id;
        } else if (const std::string by_name = taxonomy_id_for_name(typed); !by_name.empty()) {
            // The typed path names a different listed category and wins over the id cell, which
            // may still hold the id from before the edit.
            choice.new_id = by_name;
        } else if (std::string_view(cell_id).starts_with(TAXONOMY_ID_PREFIX) && known_category(cell_id)) {
            // Reached when the typed path is not in the list: an id in full form that the list
            // knows still decides the category. Without one the row is refused.
            choice.new_id = cell_id;
        } else {
            throw ShopifyError(ui_text("{title}: Shopify kategorisi resmi kategori listesinde bulunamadı: {category}",
                                       {{"title", title}, {"category", typed}}));
        }
    }
    choice.old_shown = !full_name.empty() ? full_name : !name.empty() ? name : !taxonomy_old.empty() ? taxonomy_old : "—";
    const std::string taxonomy_new = taxonomy_name_for_id(choice.new_id, "");
    // The listed name comes first. The typed text covers a stored category that is kept but not in
    // the list; the dash appears only with no typed text and no id.
    choice.new_shown = !taxonomy_new.empty() ? taxonomy_new
                       : !typed.empty()      ? typed
                       : choice.new_id.empty() ? std::string("—")
                                             : choice.new_id;
    return choice;
}

ReviewField field(std::string label, std::string excel, std::string old_value, std::string new_value) {
    ReviewField f;
    f.label = std::move(label);
    f.excel = std::move(excel);
    // Compared before the two texts are moved into the field; afterwards the parameters no longer
    // hold them.
    f.changed = old_value != new_value;
    f.old_value = std::move(old_value);
    f.new_value = std::move(new_value);
    return f;
}

// A cleaned text field; a cell the export left out keeps the stored value.
ReviewField cleaned_field(const ReviewRow& row, const char* label, const char* excel, const std::string& stored) {
    // Stored and typed text are cleaned alike, so a difference that cleaning removes is not
    // reported as a change.
    const std::string old_value = clean_visible_text(stored);
    return field(label, excel, old_value, row.is_left_out(excel) ? old_value : clean_visible_text(row.raw(excel)));
}

ReviewField description_field(const ReviewRow& row, const std::string& stored_html) {
    ReviewField f;
    f.label = "Açıklama";
    f.excel = "Açıklama";
    f.old_value = plain_text_from_html(stored_html);
    // Returns before the comparison, so a description that was not exported is not marked as
    // changed.
    if (row.is_left_out("Açıklama")) {
        f.new_value = f.old_value;
        return f;
    }
    f.new_value = row.text("Açıklama");
    // Compares the text a reader sees, not the HTML: the cell holds plain text, so lost markup
    // alone must not count as an edit.
    f.changed = description_box_text(f.new_value) != description_visible_text(stored_html);
    // Marks an edit that would overwrite markup beyond simple HTML, since the plan writes the new
    // text back as simple HTML only.
    f.replaces_rich_html = f.changed && !stored_html.empty() && !description_is_simple_html(stored_html);
    return f;
}

ReviewField status_field(const ReviewRow& row, const std::string& stored_status) {
    const std::string old_status = normalized_product_status(stored_status);
    std::string new_status = old_status;
    const std::string cell = row.text("Durum");
    // The status as the export wrote it is no change, even for a stored
    // status the display does not name ("" shows as "Aktif").
    if (!row.is_left_out("Durum") && canonical_ui_text(cell) != canonical_ui_text(product_status_display(stored_status))) {
        new_status = product_status_from_display(cell, old_status);
    }
    // The status codes are compared here, so a cell worded differently that maps to the stored
    // code is still no change.
    return field("Durum", "Durum", old_status, new_status);
}

// Only a changed field is refused: a product whose stored value is already empty can still be
// edited in its other columns.
void refuse_empty(const ReviewField& f, const char* message, const std::string& title) {
    if (f.changed && f.new_value.empty()) throw ShopifyError(ui_text(message, {{"title", title}}));
}

}  // namespace

// Comma and semicolon both separate: "a,b;;c" is cut into "a", "b", "" and "c", and the empty
// piece is dropped. Order and repeated tags are kept.
std::vector<std::string> split_tags_cell(std::string_view cell) {
    std::vector<std::string> tags;
    std::size_t start = 0;
    // start may equal the size, as after a trailing comma; that last pass yields an empty piece,
    // and start then goes past the size and ends the loop.
    while (start <= cell.size()) {
        std::size_t end = cell.find_first_of(",;", start);
        if (end == std::string_view::npos) end = cell.size();
        std::string piece = normalize_excel_text(cell.substr(start, end - start));
        if (!piece.empty()) tags.push_back(std::move(piece));
        start = end + 1;
    }
    return tags;
}

ProductReview _product_review_fields(const ReviewRow& row, const RecordMap& products) {
    const std::string pid = row.text("Product ID");
    const auto found = products.find(pid);
    // The end test must come before the record is read. An empty id and a null record are refused
    // like an unknown id.
    if (pid.empty() || found == products.end() || !found->second) {
        throw ShopifyError(ui_text("Product ID mağazada bulunamadı: {pid}", {{"pid", pid}}));
    }
    ProductReview review;
    // The review holds on to the record, so the plan can be built from it later without another
    // lookup in products.
    review.stored = found->second;
    const json::object& p = *review.stored;
    const std::string stored_title = json::get_string(p, "title");
    const std::string title = stored_title.empty() ? pid : stored_title;
    const json::object& seo = json::get_object(p, "seo");

    auto& fields = review.fields;
    fields.push_back(cleaned_field(row, "Ürün adı", "Ürün Adı", stored_title));
    refuse_empty(fields.back(), "{title}: ürün adı boş bırakılamaz.", title);
    fields.push_back(cleaned_field(row, "Marka", "Marka", json::get_string(p, "vendor")));
    fields.push_back(cleaned_field(row, "Ürün Tipi", "Product Type", json::get_string(p, "productType")));

    const CategoryChoice category = resolve_category(row, p, title);
    ReviewField category_field = field("Shopify Kategorisi", "Shopify Kategori ID", category.old_shown, category.new_shown);
    // Replaces the result of field(), which compared the shown texts: two categories can share a
    // shown name, and one category can be shown under two names, so only the ids count.
    category_field.changed = category.new_id != category.old_id;
    category_field.api_old = category.old_id;
    category_field.api_new = category.new_id;
    fields.push_back(std::move(category_field));

    // Both sides pass through join_tags, so the separator used in the cell does not matter: "a;b"
    // against the stored tags a and b is no change.
    const std::string old_tags = join_tags(stored_tags(p));
    fields.push_back(field("Etiketler", "Etiketler", old_tags,
                           row.is_left_out("Etiketler") ? old_tags : join_tags(split_tags_cell(row.text("Etiketler")))));
    fields.push_back(description_field(row, json::get_string(p, "descriptionHtml")));
    fields.push_back(cleaned_field(row, "SEO Başlığı", "SEO Başlığı", json::get_string(seo, "title")));
    fields.push_back(cleaned_field(row, "SEO Meta Açıklaması", "SEO Meta Açıklaması", json::get_string(seo, "description")));

    const std::string old_handle = normalize_excel_text(json::get_string(p, "handle"));
    const std::string typed_handle = row.text("URL Tanıtıcısı");
    // Only an edited handle is made a slug: a stored handle read back as
    // exported changes nothing, whatever it looks like.
    const bool handle_kept = row.is_left_out("URL Tanıtıcısı") || normalize_excel_text(typed_handle) == old_handle;
    // The comparison uses the finished slug, so an edit that leads back to the stored handle
    // changes nothing.
    ReviewField handle = field("URL Tanıtıcısı", "URL Tanıtıcısı", old_handle,
                               handle_kept ? old_handle : slugify_handle(typed_handle));
    // Tests the slug, not the cell, so typed text of which no slug remains is refused like an
    // emptied cell.
    refuse_empty(handle, "{title}: URL tanıtıcısı boş bırakılamaz.", title);
    fields.push_back(std::move(handle));

    fields.push_back(status_field(row, json::get_string(p, "status")));
    return review;
}

std::optional<PendingPlan> _product_row_to_plan(const ReviewRow& row, const RecordMap& products) {
    return _product_row_to_plan(row, _product_review_fields(row, products));
}

// row and review must belong together: the tags and source_row are taken from the row, the rest
// from the review. The review must hold all the fields in enum order, as they are indexed without
// a check.
std::optional<PendingPlan> _product_row_to_plan(const ReviewRow& row, const ProductReview& review) {
    const json::object& p = *review.stored;
    const auto& f = review.fields;
    const std::string id = json::get_string(p, "id");
    json::object payload{{"id", id}};
    json::array diff;
    // The label is passed separately because the diff may name a field differently from the
    // preview, as with "URL" for the handle.
    const auto add = [&](const ReviewField& rf, std::string_view label, std::string_view key) {
        diff.push_back(make_diff_entry(label, rf.old_value, rf.new_value, key));
    };
    if (f[TITLE].changed) {
        payload["title"] = f[TITLE].new_value;
        add(f[TITLE], "Ürün adı", merge_key::PRODUCT_TITLE);
    }
    if (f[VENDOR].changed) {
        payload["vendor"] = f[VENDOR].new_value;
        add(f[VENDOR], "Marka", merge_key::PRODUCT_VENDOR);
    }
    if (f[TYPE].changed) {
        payload["productType"] = f[TYPE].new_value;
        add(f[TYPE], "Ürün Tipi", merge_key::PRODUCT_TYPE);
    }
    if (f[CATEGORY].changed) {
        // An empty id is sent as null, which clears the category, rather than as an empty text.
        payload["category"] = f[CATEGORY].api_new.empty() ? json::value(nullptr) : json::value(f[CATEGORY].api_new);
        add(f[CATEGORY], "Shopify Kategorisi", merge_key::PRODUCT_CATEGORY);
    }
    if (f[TAGS].changed) {
        json::array tags;
        // Split again from the cell, because the field holds the tags only as one joined text.
        for (auto& tag : split_tags_cell(row.text("Etiketler"))) tags.push_back(json::value(std::move(tag)));
        payload["tags"] = std::move(tags);
        add(f[TAGS], "Etiketler", merge_key::PRODUCT_TAGS);
    }
    if (f[DESCRIPTION].changed) {
        // The payload takes HTML while the diff keeps the plain texts for reading.
        payload["descriptionHtml"] = text_to_simple_html(f[DESCRIPTION].new_value);
        add(f[DESCRIPTION], "Açıklama", merge_key::PRODUCT_DESCRIPTION);
        // Marks the entry just added, so it has to follow the add call directly.
        if (f[DESCRIPTION].replaces_rich_html) diff.back().as_object()["replaces_rich_html"] = true;
    }
    if (f[SEO_TITLE].changed || f[SEO_DESCRIPTION].changed) {
        // Both parts go; a part the row does not change keeps its stored text.
        const json::object& seo = json::get_object(p, "seo");
        const auto part = [&](const ReviewField& rf, const char* name) {
            return rf.changed ? rf.new_value : json::get_string(seo, name);
        };
        payload["seo"] = json::object{{"title", part(f[SEO_TITLE], "title")},
                                      {"description", part(f[SEO_DESCRIPTION], "description")}};
        // With only the SEO title edited, the payload carries the new title and the stored
        // description, but the diff gets a single entry.
        if (f[SEO_TITLE].changed) add(f[SEO_TITLE], "SEO Başlığı", merge_key::PRODUCT_SEO_TITLE);
        if (f[SEO_DESCRIPTION].changed) add(f[SEO_DESCRIPTION], "SEO Meta Açıklaması", merge_key::PRODUCT_SEO_DESCRIPTION);
    }
    if (f[HANDLE].changed) {
        payload["handle"] = f[HANDLE].new_value;
        // Asks Shopify to redirect the old product address to the new handle, so existing links
        // keep working. It belongs to the handle change and has no diff entry of its own.
        payload["redirectNewHandle"] = true;
        add(f[HANDLE], "URL", merge_key::PRODUCT_HANDLE);
    }
    if (f[STATUS].changed) {
        payload["status"] = f[STATUS].new_value;
        add(f[STATUS], "Durum", merge_key::PRODUCT_STATUS);
    }
    // The diff decides, not the payload, which holds the id even when nothing changed.
    if (diff.empty()) return std::nullopt;
    const std::string stored_title = json::get_string(p, "title");
    return PendingPlan{{"id", id},
                       {"title", stored_title.empty() ? id : stored_title},
                       {"before", p},
                       {"payload", std::move(payload)},
                       {"diff", std::move(diff)},
                       {"source_row", row.cells}};
}

}  // namespace tessellor
