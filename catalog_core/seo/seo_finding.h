#pragma once
// One failed check of the findings audit: which record, which rule, the
// value found and what to do. The rule's texts (category, severity, issue,
// why, scope) are read from the rulebook; the type, field and
// recommendation are Turkish source phrases, the current value is the
// record's own text (shown as it is).

#include "catalog_core/seo/seo_rulebook.h"

#include <memory>
#include <string>
#include <string_view>

namespace tessellor {

// Record kinds of a finding.
inline constexpr std::string_view SEO_FINDING_PRODUCT = "Ürün";
inline constexpr std::string_view SEO_FINDING_COLLECTION = "Koleksiyon";

// The record a finding names; the findings of one record share it.
struct SeoFindingRecord {
    std::string_view type;  // SEO_FINDING_PRODUCT or SEO_FINDING_COLLECTION
    std::string id;         // the record's Shopify id
    std::string name;       // the record's title, else its id
    bool operator==(const SeoFindingRecord&) const = default;
};

struct SeoFinding {
    const SeoRule* rule = nullptr;                   // never null in a made finding
    std::shared_ptr<const SeoFindingRecord> record;  // never null in a made finding
    std::string current;                             // through clean_visible_text
    std::string_view recommendation;
    std::string_view field;  // the field to fix

    std::string_view rule_id() const { return rule->id; }
    std::string_view category() const { return rule->category; }
    std::string_view severity() const { return rule->severity; }
    std::string_view issue() const { return rule->name; }
    std::string_view why() const { return rule->why; }
    std::string_view scope() const { return rule->scope.empty() ? SEO_SCOPE_ADMIN : rule->scope; }
    std::string_view type() const { return record->type; }
    const std::string& id() const { return record->id; }
    const std::string& name() const { return record->name; }
    bool operator==(const SeoFinding& other) const;
};

// A finding of a rule of the book; current passes through clean_visible_text.
SeoFinding _seo_finding(SeoRuleId rule, std::string_view type, std::string id, std::string name,
                        std::string_view current, std::string_view recommendation, std::string_view field);
// The same for a record already named by other findings.
SeoFinding _seo_finding(SeoRuleId rule, std::shared_ptr<const SeoFindingRecord> record, std::string_view current,
                        std::string_view recommendation, std::string_view field);

// "technical" (storefront scope), "image" (a MEDIA. rule), "collection"
// (type "Koleksiyon"), else "product"; tested in that order.
std::string_view seo_finding_group(const SeoFinding& finding);
bool seo_finding_fixable(const SeoFinding& finding);

}  // namespace tessellor
