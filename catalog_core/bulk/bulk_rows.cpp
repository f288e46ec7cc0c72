/*
 * Flattens one fetched product, collection or image into a row object whose keys are the column
 * headings. Nested values are pulled up, lists are joined into one text, HTML descriptions become
 * plain text and missing values fall back to another source where one exists. The functions share
 * no changing state; the texts for collection rules come from callbacks the caller passes in.
 * Boost.JSON keeps insertion order, so the order of the pairs is the order of the columns in the
 * row.
 */
#include "catalog_core/bulk/bulk_rows.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/bulk/bulk_fields.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/text/ascii_text.h"
#include "catalog_core/text/normalizers.h"

namespace tessellor {
namespace {

std::string joined(const json::array& values) {
    std::string out;
    bool first = true;
    for (const auto& value : values) {
        if (!first) out += BULK_TAG_SEPARATOR;
        out += json::text_of(value);
        first = false;
    }
    return out;
}

std::string status_word(const std::string& status) {
    // Compared in upper case, so "active" and "ACTIVE" both give "Aktif"; an unknown status is
    // returned in its original spelling.
    const std::string upper = ascii_upper(status);
    if (upper == "ACTIVE") return "Aktif";
    if (upper == "DRAFT") return "Taslak";
    if (upper == "ARCHIVED") return "Arşivlenmiş";
    return status;
}

std::string nested_text(const json::object& record, std::string_view outer, std::string_view inner) {
    return json::get_string(json::get_object(record, outer), inner);
}

std::string rule_text(const std::function<std::string(const json::value&)>& text_of, const json::object& collection) {
    // A shared null value stands in for a missing rule set, so the callback still gets a valid
    // reference.
    static const json::value NONE;
    const auto* rule_set = json::find(collection, "ruleSet");
    // Calling an empty std::function would throw, so a callback that was not supplied gives an
    // empty cell.
    return text_of ? text_of(rule_set ? *rule_set : NONE) : std::string();
}

}  // namespace

json::object _bulk_product_excel_row(const json::object& product) {
    const json::object& category = json::get_object(product, "category");
    std::string category_name = json::get_string(category, "fullName");
    // The full category name is preferred and the short one fills in when it is empty; with
    // neither, the cell stays empty.
    if (category_name.empty()) category_name = json::get_string(category, "name");
    return json::object{
        {"Product ID", json::get_string(product, "id")},
        {"Ürün Adı", json::get_string(product, "title")},
        {"Marka", json::get_string(product, "vendor")},
        {"Product Type", json::get_string(product, "productType")},
        {"Shopify Kategori", category_name},
        {"Shopify Kategori ID", json::get_string(category, "id")},
        {"Etiketler", joined(json::get_array(product, "tags"))},
        {"Açıklama", plain_text_from_html(json::get_string(product, "descriptionHtml"))},
        {"SEO Başlığı", nested_text(product, "seo", "title")},
        {"SEO Meta Açıklaması", nested_text(product, "seo", "description")},
        {"URL Tanıtıcısı", json::get_string(product, "handle")},
        {"Durum", status_word(json::get_string(product, "status"))},
    };
}

json::object _bulk_collection_excel_row(const json::object& collection, const CollectionRuleTexts& rule_texts) {
    const auto* rule_set = json::find(collection, "ruleSet");
    // A collection is automated only if its rule set is present and does not count as empty; a
    // missing one gives "MANUEL".
    const bool automated = rule_set && !json::counts_as_empty(*rule_set);
    return json::object{
        {"Collection ID", json::get_string(collection, "id")},
        {"Tip", automated ? "OTOMATİK" : "MANUEL"},
        {"Ürün Sayısı", record_count_of(collection, "productsCount")},
        {"Koleksiyon Adı", json::get_string(collection, "title")},
        {"Koleksiyon Açıklaması", plain_text_from_html(json::get_string(collection, "descriptionHtml"))},
        {"SEO Başlığı", nested_text(collection, "seo", "title")},
        {"SEO Meta Açıklaması", nested_text(collection, "seo", "description")},
        {"URL Tanıtıcısı", json::get_string(collection, "handle")},
        {"Koleksiyon Görsel URL", nested_text(collection, "image", "url")},
        {"Eşleşme", rule_text(rule_texts.match, collection)},
        {"Koşullar", rule_text(rule_texts.rules, collection)},
    };
}

json::object _bulk_media_excel_row(const json::object& image) {
    std::string product_id = json::get_string(image, "product_id");
    // An image may carry a single product id or a list: with no single id, the ids 1 and 2 become
    // "1 | 2" in one cell.
    if (product_id.empty()) product_id = joined(json::get_array(image, "product_ids"));
    std::string filename = json::get_string(image, "filename");
    // The name given in the record wins; media_filename is asked only when that is empty.
    if (filename.empty()) filename = media_filename(image);
    std::string url = nested_text(image, "image", "url");
    // The nested image.url comes first, then a url at the top level of the record.
    if (url.empty()) url = json::get_string(image, "url");
    return json::object{
        {"Media ID", json::get_string(image, "id")},
        {"Product ID", product_id},
        {"Ürün", joined(json::get_array(image, "product_titles"))},
        {"Dosya Adı", filename},
        {"ALT Metni", json::get_string(image, "alt")},
        {"Görsel URL", url},
        {"Dosya Durumu", ""},
    };
}

}  // namespace tessellor
