#include "catalog_core/seo/seo_finding.h"

#include "catalog_core/text/normalizers.h"

#include <utility>

namespace tessellor {

SeoFinding _seo_finding(SeoRuleId rule, std::string_view type, std::string id, std::string name,
                        std::string_view current, std::string_view recommendation, std::string_view field) {
    return {&seo_rule(rule), type, std::move(id), std::move(name), clean_visible_text(current), recommendation, field};
}

std::string_view seo_finding_group(const SeoFinding& finding) {
    if (finding.scope() == SEO_SCOPE_STOREFRONT) return "technical";
    if (finding.rule_id().starts_with("MEDIA.")) return "image";
    if (finding.type == SEO_FINDING_COLLECTION) return "collection";
    return "product";
}

bool seo_finding_fixable(const SeoFinding& finding) { return seo_rule_fixable(finding.rule->rule); }

}  // namespace tessellor
