/*
 * Fixes the layout of the main and variant sheets and turns stored product JSON into cell texts.
 * The tables work by position: the column order, the widths and the cells built by
 * product_to_excel_row must line up, while the section map refers to main-sheet columns by key.
 * Small helpers choose the category path and join the tags for the row builder.
 */
#include "catalog_core/products/product_workbook_format.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/products/product_status.h"
#include "catalog_core/taxonomy/taxonomy_source.h"
#include "catalog_core/text/normalizers.h"

namespace tessellor {

// The position of an entry is its sheet column. Moving or inserting one means changing
// PRODUCT_EXCEL_WIDTHS, the PRODUCT_COL_ constants and the cell order in product_to_excel_row
// along with it.
const ExcelColumnTable PRODUCT_EXCEL_COLUMNS = {
    {"product_id", "Product ID"},
    {"title", "Ürün Adı"},
    {"vendor", "Marka"},
    {"product_type", "Product Type"},
    {"category", "Shopify Kategori"},
    {"category_id", "Shopify Kategori ID"},
    {"tags", "Etiketler"},
    {"description", "Açıklama"},
    {"seo_title", "SEO Başlığı"},
    {"seo_description", "SEO Meta Açıklaması"},
    {"handle", "URL Tanıtıcısı"},
    {"status", "Durum"},
};

const std::vector<double> PRODUCT_EXCEL_WIDTHS = {28, 42, 20, 22, 52, 34, 42, 55, 42, 55, 36, 16};

// The inner names must match the keys in PRODUCT_EXCEL_COLUMNS, since a column whose key is found
// in no chosen section is hidden by the export. "product_id" is in none of them.
const std::map<std::string, std::set<std::string>, std::less<>> PRODUCT_EXCEL_SECTION_KEYS = {
    {PRODUCT_SECTION_BASIC, {"title", "vendor", "product_type", "tags", "description", "status"}},
    {PRODUCT_SECTION_SEO, {"handle", "seo_title", "seo_description"}},
    {PRODUCT_SECTION_CATEGORY, {"category", "category_id"}},
};

const ProductExcelSections PRODUCT_EXCEL_DEFAULT_SECTIONS = {PRODUCT_SECTION_BASIC, PRODUCT_SECTION_SEO,
                                                              PRODUCT_SECTION_CATEGORY};

const ExcelColumnTable PRODUCT_VARIANT_EXCEL_COLUMNS = {
    {"product_id", "Product ID"},
    {"variant_id", "Variant ID"},
    {"product", "Ürün"},
    {"variant", "Varyant"},
    {"options", "Seçenekler"},
    {"sku", "SKU"},
    {"barcode", "Barkod / GTIN"},
    {"price", "Fiyat"},
    {"compare_at_price", "İndirim Öncesi Fiyat"},
    {"linked_media", "Bağlı Görseller (salt okunur)"},
    {"link_media_url", "Görsel Bağla (URL)"},
};

const std::vector<double> PRODUCT_VARIANT_EXCEL_WIDTHS = {28, 30, 42, 30, 48, 22, 24, 14, 20, 62, 62};

std::vector<std::string> product_excel_headers() {
    std::vector<std::string> out;
    for (const auto& column : PRODUCT_EXCEL_COLUMNS) out.push_back(column.label);
    return out;
}

namespace {

std::string category_path(const json::object& category, const Taxonomy* taxonomy) {
    if (taxonomy) {
        if (const TaxonomyCategory* known = taxonomy->find(json::get_string(category, "id"))) return known->name;
    }
    std::string path = json::get_string(category, "fullName");
    return path.empty() ? json::get_string(category, "name") : path;
}

std::string joined_tags(const json::object& product) {
    const json::value* tags = json::find(product, "tags");
    if (!tags) return {};
    // Tags stored as something other than an array are taken as one text, without splitting or
    // cleaning.
    if (!tags->is_array()) return json::text_of(*tags);
    std::string out;
    for (const auto& tag : tags->get_array()) {
        const std::string text = json::text_of(tag);
        if (text.empty()) continue;
        // The separator goes in only once something has been written, so the tags "yaz", "" and
        // "keten" give "yaz, keten" with no stray comma.
        if (!out.empty()) out += ", ";
        out += text;
    }
    return out;
}

}  // namespace

std::vector<xlsx::CellValue> product_to_excel_row(const ProductRecord& product, const Taxonomy* taxonomy) {
    const json::object& category = json::get_object(product, "category");
    const json::object& seo = json::get_object(product, "seo");
    // These cells carry no keys, so each must stand at the position of its column in
    // PRODUCT_EXCEL_COLUMNS.
    return {
        json::get_string(product, "id"),
        json::get_string(product, "title"),
        json::get_string(product, "vendor"),
        json::get_string(product, "productType"),
        category.empty() ? std::string() : category_path(category, taxonomy),
        json::get_string(category, "id"),
        joined_tags(product),
        plain_text_from_html(json::get_string(product, "descriptionHtml")),
        json::get_string(seo, "title"),
        json::get_string(seo, "description"),
        json::get_string(product, "handle"),
        product_status_display(json::get_string(product, "status")),
    };
}

bool has_only_default_variant(const json::array& variants) {
    if (variants.size() != 1 || !variants.front().is_object()) return false;
    // The label is compared in normalized form, in English and in Turkish. A product with no
    // variants, or with two or more, has already been answered with false.
    const std::string key = normalize_label(json::get_string(variants.front().get_object(), "title"));
    return key == "defaulttitle" || key == "varsayilanbaslik";
}

std::string variant_options_excel_text(const json::object& variant) {
    std::string out;
    for (const auto& option : json::get_array(variant, "selectedOptions")) {
        // An entry that is not an object is skipped without leaving a separator; two good options
        // read like "Renk=Mavi | Beden=M".
        if (!option.is_object()) continue;
        if (!out.empty()) out += " | ";
        out += json::get_string(option.get_object(), "name") + "=" + json::get_string(option.get_object(), "value");
    }
    return out;
}

}  // namespace tessellor
