/*
 * Audits a single product or collection and returns its findings together with the signatures used
 * to spot repeats across records. texts_of cleans and measures the texts once, check_texts applies
 * the shared checks, and audit_product adds those for images, context and variants. All of them
 * write into one Checks object, whose take() hands over the result at the end. Findings come out
 * in the order the checks run, so moving a call changes the order of the result.
 */
#include "catalog_core/seo/seo_record_checks.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/scores/field_text.h"
#include "catalog_core/scores/media_filename_analysis.h"
#include "catalog_core/scores/product_health.h"
#include "catalog_core/seo/seo_audit.h"
#include "catalog_core/seo/seo_recommendations.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

#include <cstddef>
#include <functional>
#include <utility>

namespace tessellor::seo_audit {

namespace {

using scores::FieldText;

// The texts every record is checked on.
struct RecordTexts {
    std::string title;        // SEO title, white space collapsed
    std::string meta;         // SEO description, the same
    std::string description;  // plain text of descriptionHtml
    std::string handle;       // trimmed
    // Lengths count code points, not bytes: "ürün" is 4 here though it takes 6 bytes in UTF-8. The
    // limits are therefore in characters as a reader sees them in such a word.
    std::size_t title_length = 0, meta_length = 0, description_length = 0;
};

RecordTexts texts_of(const json::object& record) {
    const auto& seo = json::get_object(record, "seo");
    RecordTexts t;
    t.title = clean_visible_text(FieldText(seo, "title").view());
    t.meta = clean_visible_text(FieldText(seo, "description").view());
    t.description = plain_text_from_html(FieldText(record, "descriptionHtml").view());
    t.handle = text::trim_space(FieldText(record, "handle").view());
    t.title_length = text::code_point_count(t.title);
    t.meta_length = text::code_point_count(t.meta);
    t.description_length = text::code_point_count(t.description);
    return t;
}

// Length 12 with the text "Kahve Kupası" gives "12 karakter • Kahve Kupası"; without a text the
// bullet is left out.
std::string length_text(std::size_t length, std::string_view text = {}) {
    std::string out = std::to_string(length) + " karakter";
    if (!text.empty()) out.append(" • ").append(text);
    return out;
}

// Both limits are inside the allowed range. They must not be negative, as the cast would turn a
// negative limit into a huge one.
bool outside(std::size_t length, int minimum, int maximum) {
    return length < static_cast<std::size_t>(minimum) || length > static_cast<std::size_t>(maximum);
}

// The key is kept as a hash, so two entries are compared by signature, while current carries the
// readable text to show.
RepeatEntry repeat_entry(std::string_view key, std::string current) {
    return {SignatureHasher().add(key).finish(), std::move(current)};
}

// Collects the results of one record. The constructor makes the shared record that add() attaches
// to each finding, so the findings of one audit point at the same SeoFindingRecord.
class Checks {
public:
    Checks(const json::object& record, std::string_view type) {
        std::string id = json::get_string(record, "id");
        std::string name = text::trim_space(FieldText(record, "title").view());
        if (name.empty()) name = id;
        // Has to come before the next line, which moves name and id away.
        audit_.name_key = text::case_fold(name);
        audit_.record = std::make_shared<const SeoFindingRecord>(SeoFindingRecord{type, std::move(id), std::move(name)});
    }

    // current is clean already: every value the checks show is made of
    // cleaned texts and counts.
    void add(SeoRuleId rule, std::string current, std::string_view advice, std::string_view field) {
        audit_.findings.push_back(SeoFinding{&seo_rule(rule), audit_.record, std::move(current), advice, field});
    }

    RecordAudit& audit() { return audit_; }
    // Moves the result out and leaves this object without it, so it belongs after the last check.
    RecordAudit take() { return std::move(audit_); }

private:
    RecordAudit audit_;
};

// Checks 1 to 4, which products and collections share, and the texts they
// bring to the repeat families.
void check_texts(Checks& checks, const RecordTexts& t, bool collection) {
    // Missing and wrong length exclude each other: an empty title gets the first finding and is
    // not also reported as too short. The meta description below follows the same pattern.
    if (t.title.empty()) {
        checks.add(SeoRuleId::onpage_title_missing, "", seo_advice::TITLE_MISSING.of(collection), "SEO Başlığı");
    } else if (outside(t.title_length, AUDIT_TITLE_MIN, AUDIT_TITLE_MAX)) {
        checks.add(SeoRuleId::onpage_title_length, length_text(t.title_length, t.title),
                   seo_advice::TITLE_LENGTH.of(collection), "SEO Başlığı");
    }
    if (t.meta.empty()) {
        checks.add(SeoRuleId::onpage_meta_missing, "", seo_advice::META_MISSING.of(collection), "SEO Meta Açıklaması");
    } else if (outside(t.meta_length, AUDIT_META_MIN, AUDIT_META_MAX)) {
        checks.add(SeoRuleId::onpage_meta_length, length_text(t.meta_length, t.meta),
                   seo_advice::META_LENGTH.of(collection), "SEO Meta Açıklaması");
    }
    // An empty description has no finding of its own; it is measured here as length 0.
    if (t.description_length < static_cast<std::size_t>(AUDIT_CONTENT_MIN)) {
        checks.add(SeoRuleId::content_thin, length_text(t.description_length), seo_advice::CONTENT_THIN.of(collection),
                   collection ? "Koleksiyon Açıklaması" : "Açıklama");
    }
    // A handle is in order when slugify_handle leaves it unchanged. An empty handle is passed over
    // without a finding.
    if (!t.handle.empty() && t.handle != slugify_handle(t.handle)) {
        checks.add(SeoRuleId::url_slug, clean_visible_text(t.handle), seo_advice::URL_SLUG.of(collection), "URL Tanıtıcısı");
    }

    RecordAudit& audit = checks.audit();
    // Empty titles and metas are not entered, otherwise records that merely lack them would look
    // like repeats of one another.
    if (!t.title.empty()) audit.title = repeat_entry(repeat_text_key(t.title), t.title);
    if (!t.meta.empty()) audit.meta = repeat_entry(repeat_text_key(t.meta), t.meta);
    // Descriptions already reported as thin stay out of the repeat search. For the others the key
    // covers the whole text, though only a prefix is kept for showing, so two descriptions that
    // differ after that prefix get different keys.
    if (t.description_length >= static_cast<std::size_t>(AUDIT_CONTENT_MIN)) {
        const std::string_view shown = text::code_point_prefix(t.description, AUDIT_REPEAT_DESCRIPTION_SHOWN);
        audit.description = repeat_entry(repeat_text_key(t.description), clean_visible_text(shown));
    }
}

// Checks 7 to 9: no image, or images without ALT text or with file names
// to review (judged against the product's own title, never its id).
void check_images(Checks& checks, const ProductRecord& product) {
    const std::string title = media_filename_title_for_product(product);
    std::size_t images = 0, without_alt = 0, bad_names = 0;
    for (const auto& node : nested_nodes(product, "media")) {
        // Nodes that are not objects, are empty or have no id are left out of the total as well. A
        // product whose media are all of that sort is reported as having no image.
        if (!node.is_object() || node.get_object().empty()) continue;
        const auto& image = node.get_object();
        if (json::get_string(image, "id").empty()) continue;
        ++images;
        // The truth value is added as 0 or 1, so blanks in an ALT text count the same as no ALT
        // text.
        without_alt += text::trim_space(FieldText(image, "alt").view()).empty();
        bad_names += !media_filename_issues(media_file_name_of(image), title).empty();
    }
    if (images == 0) {
        checks.add(SeoRuleId::media_missing, "0 görsel", seo_advice::MEDIA_MISSING, "Görsel");
        return;
    }
    // Shared tail of both messages: 2 of 5 images without ALT text reads "2/5 görsel ALT eksik".
    std::string of_images(1, '/');
    of_images += std::to_string(images);
    if (without_alt > 0) {
        checks.add(SeoRuleId::media_alt, std::to_string(without_alt) + of_images + " görsel ALT eksik",
                   seo_advice::MEDIA_ALT, "Görsel ALT");
    }
    if (bad_names > 0) {
        checks.add(SeoRuleId::media_filename, std::to_string(bad_names) + of_images + " görsel",
                   seo_advice::MEDIA_FILENAME, "Görsel Dosya Adı");
    }
}

// Check 11: the product's commercial context, five points.
void check_context(Checks& checks, const ProductRecord& product, const RecordTexts& t, bool has_category) {
    struct Point {
        bool present;
        const char* missing;
    };
    // The order here is the order in which missing points are listed in the finding.
    const Point points[] = {
        {t.description_length >= static_cast<std::size_t>(AUDIT_GEO_DESCRIPTION_MIN), "özgün açıklama"},
        {scores::has_text(product, "vendor"), "marka"},
        {scores::has_text(product, "productType"), "ürün tipi"},
        {has_category, "kategori"},
        {scores::has_tags(json::find(product, "tags")), "nitelik/etiket"},
    };
    int present = 0;
    std::string missing;
    for (const auto& point : points) {
        if (point.present) {
            ++present;
            continue;
        }
        if (!missing.empty()) missing += ", ";
        missing += point.missing;
    }
    // Three of the five points are enough to pass. A product with just a vendor and tags has two,
    // so it is reported with "özgün açıklama, ürün tipi, kategori".
    if (present <= 2) checks.add(SeoRuleId::geo_context, missing, seo_advice::GEO_CONTEXT, "AI/GEO");
}

// Checks 12 and 13, and the codes the variants bring to the repeat families.
void check_variants(Checks& checks, const ProductRecord& product) {
    std::size_t position = 0, bad_prices = 0;
    for (const auto& node : nested_nodes(product, "variants")) {
        // Counted before anything else, so unreadable variants take a number too and "Varyant 3"
        // is the third in the list.
        ++position;
        // An unreadable node is checked as a variant without fields. The object is static so that
        // the reference below stays valid.
        static const json::object NOTHING_READABLE;
        const auto& variant = node.is_object() ? node.get_object() : NOTHING_READABLE;
        std::string label = clean_visible_text(FieldText(variant, "id").view());  // ids hold no blanks: cheap
        if (label.empty()) label = "Varyant " + std::to_string(position);
        const std::string sku = clean_visible_text(FieldText(variant, "sku").view());
        if (sku.empty()) {
            checks.add(SeoRuleId::ecom_sku, label + ": SKU boş", seo_advice::SKU, "SKU");
        } else {
            // SKUs are case-folded for the comparison, so "ab-1" and "AB-1" share a key, while the
            // shown text keeps its spelling. Barcodes below are compared as written.
            checks.audit().skus.push_back(repeat_entry(text::case_fold(sku), label + ": " + sku));
        }
        const std::string barcode = clean_visible_text(FieldText(variant, "barcode").view());
        if (!barcode.empty()) checks.audit().barcodes.push_back(repeat_entry(barcode, label + ": " + barcode));
        const auto price = price_value(json::find(variant, "price"));
        // A price that cannot be read counts as bad, as does zero or less. Bad prices add up to
        // one finding for the product, whereas empty SKUs get one finding per variant.
        bad_prices += !price || *price <= 0;
    }
    if (bad_prices > 0) {
        checks.add(SeoRuleId::ecom_price, std::to_string(bad_prices) + " varyant", seo_advice::PRICE, "Varyant Fiyatı");
    }
}

}  // namespace

// Texts that differ only in what normalize_label evens out get the same key. When nothing is left
// after normalising, the case-folded text is used, so that such texts do not all share one empty
// key.
std::string repeat_text_key(std::string_view text) {
    std::string key = normalize_label(text);
    if (!key.empty()) return key;
    // A leading byte no label key holds keeps these apart from the others.
    std::string other_script(1, '\x01');
    other_script += text::case_fold(text);
    return other_script;
}

RecordAudit audit_product(const ProductRecord& product) {
    Checks checks(product, SEO_FINDING_PRODUCT);
    const RecordTexts t = texts_of(product);
    check_texts(checks, t, false);
    // The category counts as set by its id, not by its name. The answer is handed on to
    // check_context so that both checks judge it alike.
    const bool has_category = !text::trim_space(FieldText(json::get_object(product, "category"), "id").view()).empty();
    if (!has_category) checks.add(SeoRuleId::ecom_category, "—", seo_advice::CATEGORY, "Shopify Kategorisi");
    if (!scores::has_text(product, "vendor")) checks.add(SeoRuleId::ecom_vendor, "—", seo_advice::VENDOR, "Marka");
    check_images(checks, product);
    if (nested_nodes(product, "collections").empty()) {
        checks.add(SeoRuleId::arch_orphan, "Koleksiyon yok", seo_advice::ORPHAN, "Koleksiyon");
    }
    check_context(checks, product, t, has_category);
    check_variants(checks, product);
    return checks.take();
}

// Runs the shared text checks with the collection wording and then the product count. No SKU or
// barcode entries arise here, since those come from check_variants.
RecordAudit audit_collection(const CollectionRecord& collection) {
    Checks checks(collection, SEO_FINDING_COLLECTION);
    check_texts(checks, texts_of(collection), true);
    if (json::get_int(json::get_object(collection, "productsCount"), "count") == 0) {
        checks.add(SeoRuleId::arch_empty_collection, "0 ürün", seo_advice::EMPTY_COLLECTION, "Koleksiyon");
    }
    return checks.take();
}

}  // namespace tessellor::seo_audit
