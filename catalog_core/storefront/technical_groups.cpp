/*
 * Gathers the checks of a scan into groups and writes a title, reason and action for them.
 * group_technical_seo_checks drives the work: _technical_seo_group_key derives a key from the rule
 * and wording of a check, rows with the same key are collected, and _technical_seo_group_copy
 * turns key and rows into a group. The key also decides the texts, since a key in
 * TECHNICAL_SEO_FAMILIES has phrases of its own while others are described by their first row.
 */
#include "catalog_core/storefront/technical_groups.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

#include <algorithm>
#include <map>
#include <vector>

namespace tessellor::storefront {
namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool is_named_family(std::string_view key) {
    return std::find(TECHNICAL_SEO_FAMILIES.begin(), TECHNICAL_SEO_FAMILIES.end(), key) != TECHNICAL_SEO_FAMILIES.end();
}

// Takes the first non-empty of rule, check name and "unknown", so checks of one unlisted rule
// share a group even if their names differ.
std::string other_key(const std::string& rule, const std::string& check_key) {
    std::string out(OTHER_FAMILY_PREFIX);
    out += !rule.empty() ? rule : !check_key.empty() ? check_key : std::string("unknown");
    return out;
}

int severity_rank(const json::object& group) { return json::get_string(group, "severity") == "Kritik" ? 0 : 1; }

}  // namespace

std::string _technical_seo_group_key(const json::object& check) {
    const std::string rule = text::trim_space(json::get_string(check, "rule_id"));
    const std::string name = json::get_string(check, "check");
    const std::string check_key = normalize_label(name);
    const std::string current_key = normalize_label(json::get_string(check, "current"));
    if (rule == "TECH.STATUS") {
        // The order of these tests matters: a password page rated "Kritik" has to be caught before
        // the severity test, which would file it under "broken". A critical redirect in turn is
        // "broken", not "redirect".
        if (contains(current_key, "parola") || contains(current_key, "password")) return "password";
        if (json::get_string(check, "severity") == "Kritik") return "broken";
        if (contains(check_key, "yonlendirme") || contains(check_key, "redirect")) return "redirect";
        return other_key(rule, check_key);
    }
    if (rule == "ONPAGE.H1") return "h1";
    if (rule == "ARCH.BREADCRUMB") return "breadcrumb";
    // The phrase keeps its Turkish "ı", so it is looked for in the case-folded name and not in the
    // normalised check_key.
    if (rule == "TECH.SITEMAP") return contains(text::case_fold(name), "sitemap kapsamı") ? "sitemap_coverage" : "sitemap_access";
    if (rule == "TECH.CANONICAL") return "canonical";
    if (rule == "TECH.NOINDEX") return "noindex";
    if (rule == "TECH.STRUCTURED") return "structured";
    if (rule == "ARCH.INTERNAL_LINKS") return "internal_links";
    if (rule == "TECH.ROBOTS") return "robots";
    return other_key(rule, check_key);
}

json::object _technical_seo_group_copy(const std::string& key, const json::array& rows) {
    bool critical = false;
    for (const auto& row : rows) {
        // One critical row is enough to make the whole group critical.
        if (row.is_object() && json::get_string(row.as_object(), "severity") == "Kritik") critical = true;
    }
    const TextParams count{{"count", std::to_string(rows.size())}};
    json::object group;
    group["key"] = key;
    group["severity"] = critical ? "Kritik" : "Uyarı";
    if (is_named_family(key)) {
        const std::string prefix = "seo.technical.group." + key;
        group["title"] = ui_text(prefix + ".title", count);
        group["why"] = ui_text(prefix + ".why", count);
        group["action"] = ui_text(prefix + ".action", count);
    } else {
        // An empty static object stands in when there is no usable first row, so first can be a
        // reference that stays valid.
        static const json::object NO_ROW;
        const json::object& first = !rows.empty() && rows.front().is_object() ? rows.front().as_object() : NO_ROW;
        const std::string check = json::get_string(first, "check");
        const std::string recommendation = json::get_string(first, "recommendation");
        TextParams params = count;
        params["check"] = ui_text(check.empty() ? std::string("Teknik SEO") : check);
        group["title"] = ui_text("seo.technical.group.other.title", params);
        group["why"] = ui_text(json::get_string(first, "current"));
        group["action"] = recommendation.empty() ? std::string() : ui_text(recommendation);
    }
    group["count"] = static_cast<std::int64_t>(rows.size());
    group["rows"] = rows;
    return group;
}

json::array group_technical_seo_checks(const json::array& checks) {
    std::vector<std::string> order;
    std::map<std::string, json::array> rows_by_key;
    for (const auto& value : checks) {
        if (!value.is_object()) continue;
        const auto& check = value.as_object();
        const std::string severity = json::get_string(check, "severity");
        // Other severities are left out of the groups and so out of their counts.
        if (severity != "Kritik" && severity != "Uyarı") continue;
        const std::string key = _technical_seo_group_key(check);
        auto [found, added] = rows_by_key.try_emplace(key);
        // The map holds its keys sorted, so order remembers the sequence in which they first
        // appeared; the stable sort below keeps that sequence between groups it finds equal.
        if (added) order.push_back(key);
        found->second.push_back(check);
    }
    std::vector<json::object> groups;
    groups.reserve(order.size());
    for (const auto& key : order) groups.push_back(_technical_seo_group_copy(key, rows_by_key[key]));
    std::stable_sort(groups.begin(), groups.end(), [](const json::object& a, const json::object& b) {
        // Critical groups come first, then larger ones, then by title: a critical group of 1 row
        // precedes a warning group of 9. Titles are already translated, so the last step can order
        // groups differently from one language to another.
        const int ra = severity_rank(a), rb = severity_rank(b);
        if (ra != rb) return ra < rb;
        const auto ca = json::get_int(a, "count"), cb = json::get_int(b, "count");
        if (ca != cb) return ca > cb;
        return normalize_label(json::get_string(a, "title")) < normalize_label(json::get_string(b, "title"));
    });
    json::array out;
    for (auto& group : groups) out.emplace_back(std::move(group));
    return out;
}

}  // namespace tessellor::storefront
