/*
 * Scores a collection record by adding points per criterion and noting the missing parts as it
 * goes. Title, handle, image and rules can give 10 points each, the description and the two SEO
 * fields 20 each, 100 in all. The order of the checks is the order of the missing list.
 */
#include "catalog_core/collections/collection_completeness.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/collections/collection_text.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

#include <algorithm>

namespace tessellor {
namespace {

struct Tally {
    CollectionCompleteness result;
    void add(int points) { result.score += points; }
    // Half-met criteria pass points here, so a part can earn something and still be listed as
    // missing.
    void miss(const char* part, int points = 0) {
        result.score += points;
        result.missing.emplace_back(part);
    }
};

// A length band: full points inside [low, high], partial outside, nothing when empty.
void banded(Tally& t, const std::string& text, std::size_t low, std::size_t high, const char* outside,
            const char* empty) {
    // Counts code points, not bytes, so "ş" is one character. Both ends of the band are inclusive:
    // an SEO title of 60 gets 20 points, one of 61 gets 10.
    const std::size_t length = code_point_count(text);
    if (length == 0) t.miss(empty);
    else if (length >= low && length <= high) t.add(20);
    else t.miss(outside, 10);
}

}  // namespace

CollectionCompleteness collection_completeness(const json::object& record) {
    Tally t;
    if (clean_visible_text(json::get_string(record, "title")).empty()) t.miss("ad");
    else t.add(10);

    // Measured on the plain text, so markup without text counts as no description.
    const std::size_t description = code_point_count(plain_text_from_html(json::get_string(record, "descriptionHtml")));
    if (description >= 100) t.add(20);
    else if (description > 0) t.miss("açıklama kısa", 10);
    else t.miss("açıklama");

    banded(t, clean_visible_text(collection_seo_field(record, "title")), 25, 60, "SEO başlık uzunluğu", "SEO başlığı");
    banded(t, clean_visible_text(collection_seo_field(record, "description")), 80, 160, "meta açıklama uzunluğu",
           "meta açıklaması");

    const std::string handle = text::trim_space(json::get_string(record, "handle"));
    if (handle.empty()) t.miss("URL");
    else if (slugify_handle(handle) == handle) t.add(10);
    else t.miss("URL düzeni", 5);

    if (collection_image_url(record).empty()) t.miss("görsel");
    else t.add(10);

    // A collection without a rule set needs no rules and gets the points; one with a rule set but
    // no rules in it does not.
    if (!collection_has_rule_set(record) || !collection_rules(record).empty()) t.add(10);
    else t.miss("koşul");

    t.result.score = std::clamp(t.result.score, 0, 100);
    return t.result;
}

}  // namespace tessellor
