/*
 * Builds findings and tells which group each belongs to. The first _seo_finding wraps type, id and
 * name in a new shared record and passes it to the second, which attaches the rule and cleans the
 * current value. Recommendation, field and type remain views, so their texts must outlive the
 * finding.
 */
#include "catalog_core/seo/seo_finding.h"

#include "catalog_core/text/normalizers.h"

#include <utility>

namespace tessellor {

SeoFinding _seo_finding(SeoRuleId rule, std::string_view type, std::string id, std::string name,
                        std::string_view current, std::string_view recommendation, std::string_view field) {
    return _seo_finding(rule, std::make_shared<const SeoFindingRecord>(SeoFindingRecord{type, std::move(id), std::move(name)}),
                        current, recommendation, field);
}

SeoFinding _seo_finding(SeoRuleId rule, std::shared_ptr<const SeoFindingRecord> record, std::string_view current,
                        std::string_view recommendation, std::string_view field) {
    return {&seo_rule(rule), std::move(record), clean_visible_text(current), recommendation, field};
}

bool SeoFinding::operator==(const SeoFinding& other) const {
    // Records match by pointer or by content, so findings from separate audits can be equal.
    const bool same_record = record == other.record || (record && other.record && *record == *other.record);
    return rule == other.rule && same_record && current == other.current && recommendation == other.recommendation &&
           field == other.field;
}

std::string_view seo_finding_group(const SeoFinding& finding) {
    if (finding.scope() == SEO_SCOPE_STOREFRONT) return "technical";
    if (finding.rule_id().starts_with("MEDIA.")) return "image";
    if (finding.type() == SEO_FINDING_COLLECTION) return "collection";
    return "product";
}

bool seo_finding_fixable(const SeoFinding& finding) { return seo_rule_fixable(finding.rule->rule); }

}  // namespace tessellor
