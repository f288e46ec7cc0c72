// Rows of the variant sheet: SKU, barcode, prices and options compared as
// texts with the variant in the product's detail, and an image of the
// product linked to the variant by its address.
#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/products/excel_cell_parts.h"
#include "catalog_core/products/extra_plan_builder.h"
#include "catalog_core/products/variant_media.h"
#include "catalog_core/text/normalizers.h"

#include <set>

namespace tessellor::extra_plans {
namespace {

constexpr const char* COL_VARIANT_ID = "Variant ID";
// has_column looks for this exact text among the row's cells; with another spelling the SKU step
// would return without comparing.
constexpr const char* COL_SKU = "SKU";
constexpr const char* COL_OPTIONS = "Seçenekler";
constexpr const char* COL_LINK_MEDIA = "Görsel Bağla (URL)";

// The pointer leads into the given detail, so the detail must outlive it. Null when no variant has
// the id.
const json::object* find_variant(const json::object& detail, std::string_view id) {
    for (const auto& node : nested_nodes(detail, "variants")) {
        if (node.is_object() && json::get_string(node.get_object(), "id") == id) return &node.get_object();
    }
    return nullptr;
}

// One price-like field: (column, payload key, merge-key field, emptied to null, may be emptied).
struct TextField {
    // Serves as the sheet header and as the label of the diff entry.
    const char* column;
    // One key for three uses: reading the variant's current value, writing the payload and forming
    // the merge key.
    const char* payload_key;
    bool null_when_empty;
    // When false, a blank cell over a stored value refuses the row, so null_when_empty has no
    // effect for that field.
    bool may_be_emptied;
};
constexpr TextField TEXT_FIELDS[] = {
    {"Barkod / GTIN", "barcode", true, true},
    {"Fiyat", "price", false, false},
    {"İndirim Öncesi Fiyat", "compareAtPrice", true, true},
};

// Compares one row with one variant and writes differences into the update. It keeps references to
// all four inputs and is meant to live only within variant_row.
class VariantRow {
public:
    VariantRow(const ExtraSheetRow& row, const json::object& detail, const json::object& variant, json::object& update)
        : row_(row), detail_(detail), variant_(variant), update_(update),
          vid_(json::get_string(variant, "id")),
          name_(json::get_string(variant, "title").empty() ? vid_ : json::get_string(variant, "title")) {}

    // A missing column leaves the SKU alone, while a blank cell in an existing column clears it:
    // stored "A-1" against a blank cell stages an empty sku.
    void compare_sku() {
        if (!has_column(row_, COL_SKU)) return;
        const std::string old_sku = normalize_excel_text(json::get_string(variant_, "sku"));
        const std::string new_sku = row_.text(COL_SKU);
        if (old_sku == new_sku) return;
        // The SKU is nested in inventoryItem, unlike the text fields below, which sit directly in
        // the payload.
        payload()["inventoryItem"] = json::object{{"sku", new_sku}};
        put_diff(update_, make_diff_entry("SKU", old_sku, new_sku, merge_key::variant_field(vid_, "sku")));
    }

    void compare_text_fields() {
        for (const auto& f : TEXT_FIELDS) {
            if (!has_column(row_, f.column)) continue;
            const std::string old_text = normalize_excel_text(json::get_string(variant_, f.payload_key));
            const std::string new_text = row_.text(f.column);
            if (old_text == new_text) continue;
            // Tested after the equality check, so a price that is empty on both sides passes and
            // only emptying a stored price is refused.
            if (new_text.empty() && !f.may_be_emptied) {
                refuse(row_, ui_text("{variant}: fiyat boş bırakılamaz.", {{"variant", name_}}));
            }
            if (new_text.empty() && f.null_when_empty) {
                // A cleared barcode or compare-at price is sent as null, not as an empty text,
                // while its diff entry still shows the empty text.
                payload()[f.payload_key] = nullptr;
            } else {
                payload()[f.payload_key] = new_text;
            }
            put_diff(update_, make_diff_entry(f.column, old_text, new_text, merge_key::variant_field(vid_, f.payload_key)));
        }
    }

    // Walks the variant's own options, so a typed name the variant lacks has no effect. With
    // Color=Red and Size=M stored and Size=L typed, one value is staged, {name: L, optionName:
    // Size}; "name" carries the value, "optionName" the option.
    void compare_options() {
        if (!has_column(row_, COL_OPTIONS)) return;
        const auto typed = _parse_variant_options_excel(row_[COL_OPTIONS]);
        json::array values;
        for (const auto& option : json::get_array(variant_, "selectedOptions")) {
            if (!option.is_object()) continue;
            const std::string name = json::get_string(option.get_object(), "name");
            const std::string old_value = normalize_excel_text(json::get_string(option.get_object(), "value"));
            const auto it = typed.find(clean_visible_text(name));
            // An option left out of the cell keeps its value; one typed with a blank value goes on
            // to the refusal below.
            const std::string new_value = it == typed.end() ? old_value : normalize_excel_text(it->second);
            if (new_value == old_value) continue;
            if (new_value.empty()) {
                refuse(row_, ui_text("{variant}: varyant seçenek değeri boş bırakılamaz.", {{"variant", name_}}));
            }
            values.push_back(json::object{{"name", new_value}, {"optionName", name}});
            put_diff(update_, make_diff_entry(ui_text("Seçenek • {name}", {{"name", name}}), old_value, new_value,
                                              merge_key::variant_option(vid_, name)));
        }
        if (!values.empty()) payload()["optionValues"] = std::move(values);
    }

    // A blank cell asks for nothing: it neither links an image nor unlinks the present one.
    void link_media() {
        const std::string address = row_.text(COL_LINK_MEDIA);
        if (address.empty()) return;
        // Both addresses pass through the same key function, so they match when their keys are
        // equal, even if the texts differ.
        const std::string key = _media_url_key(address);
        // Counts distinct media ids, not hits: a record listed twice is one match, two records
        // with the same key are ambiguous and refused.
        std::set<std::string> matched_ids;
        const json::object* match = nullptr;
        for (const auto& node : nested_nodes(detail_, "media")) {
            if (!node.is_object()) continue;
            const std::string url = media_image_url(node.get_object());
            if (url.empty() || _media_url_key(url) != key) continue;
            if (matched_ids.insert(json::get_string(node.get_object(), "id")).second) match = &node.get_object();
        }
        if (matched_ids.empty()) {
            refuse(row_, ui_text("{variant}: ürün görselleri içinde bu URL bulunamadı: {url}",
                                 {{"variant", name_}, {"url", address}}));
        }
        if (matched_ids.size() > 1) {
            refuse(row_, ui_text("{variant}: görsel URL'si birden fazla medya kaydıyla eşleşti; uygulamadan seçim yapın.",
                                 {{"variant", name_}}));
        }
        // match is set here, because the two refusals leave exactly one id and it was stored with
        // that id's insertion.
        const std::string media_id = json::get_string(*match, "id");
        // An image the variant already has stages nothing, so loading the same sheet again adds no
        // change.
        for (const auto& linked : nested_nodes(variant_, "media")) {
            if (linked.is_object() && json::get_string(linked.get_object(), "id") == media_id) return;
        }
        payload()["mediaId"] = media_id;
        put_diff(update_, make_diff_entry(ui_text("Görsel Bağla"), _variant_media_summary(variant_),
                                          _product_media_label(*match), merge_key::variant_field(vid_, "mediaId")));
    }

private:
    // as_object throws unless the payload is an object; variant_row sets it to one before any
    // comparison.
    json::object& payload() { return update_["payload"].as_object(); }

    const ExtraSheetRow& row_;
    const json::object& detail_;
    const json::object& variant_;
    json::object& update_;
    // Must stay declared before name_, whose initializer falls back to it when the variant has no
    // title.
    std::string vid_;
    std::string name_;
};

}  // namespace

// Relies on load_details having loaded the product. The variant is sought only in that product's
// detail, so an id belonging to another product is refused.
void Builder::variant_row(const ExtraSheetRow& row) {
    const std::string product_id = row_product_id(row);
    const json::object& product_detail = detail(product_id);
    const std::string variant_id = row.text(COL_VARIANT_ID);
    const json::object* variant = find_variant(product_detail, variant_id);
    if (!variant) refuse(row, ui_text("Varyant mağazada bulunamadı: {id}", {{"id", variant_id}}));

    // A later row of the same variant replaces what an earlier one staged.
    json::object& update = variant_update(plan(product_id), *variant);
    // The reset keeps the id, which tells the store which variant to change. If an earlier row
    // staged a new SKU and this one holds the stored SKU with a new price, only the price remains.
    update["payload"] = json::object{{"id", variant_id}};
    update["diff"] = json::array{};

    // The reference to update stays valid throughout, as none of these steps appends another
    // update. Their order is also the order of the diff entries. A refusal midway ends the whole
    // build, so a half-filled update never reaches the result.
    VariantRow compare(row, product_detail, *variant, update);
    compare.compare_sku();
    compare.compare_text_fields();
    compare.compare_options();
    compare.link_media();
}

}  // namespace tessellor::extra_plans
