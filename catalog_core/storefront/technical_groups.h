#pragma once
// The problem families of a storefront scan: every check of severity
// "Kritik" or "Uyarı" falls into one family (broken pages, password
// protection, redirect chains, H1, breadcrumbs, sitemap coverage, sitemap
// access, canonical, noindex, product structured data, internal links,
// robots.txt, or a family of its own); each family carries its translated
// title, reason and action, its severity and its checks. Pure functions; the
// texts are those of the interface language at the time of the call.
//
// TechnicalSeoGroup, a record with the keys key, severity, title, why,
// action, count, rows (the family's StorefrontCheck records, in the order made).

#include "catalog_core/base/json_io.h"

#include <array>
#include <string>
#include <string_view>

namespace tessellor::storefront {

inline constexpr std::array<std::string_view, 12> TECHNICAL_SEO_FAMILIES = {
    "broken",   "password", "redirect", "h1",         "breadcrumb",     "sitemap_coverage",
    "sitemap_access", "canonical", "noindex", "structured", "internal_links", "robots"};
inline constexpr std::string_view OTHER_FAMILY_PREFIX = "other::";

// The family key of one check (a missing row counts as empty).
std::string _technical_seo_group_key(const json::object& check);
// The family record of a key and its rows.
json::object _technical_seo_group_copy(const std::string& key, const json::array& rows);
// The families of the checks, "Kritik" before "Uyarı", then the larger
// families, then by the matching key of their titles.
json::array group_technical_seo_checks(const json::array& checks);

}  // namespace tessellor::storefront
