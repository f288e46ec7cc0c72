/*
 * Parses robots.txt into groups of user agents with their rules and decides whether an agent may
 * fetch an address. Patterns are normalised while parsing and the address's path while checking,
 * so both sides of a comparison have the same percent-encoding. The check gathers the groups that
 * name the agent, or else those for "*", and lets the longest matching pattern decide. Checking
 * changes nothing in the rules, so one parsed object can answer for many addresses.
 */
#include "catalog_core/storefront/robots_rules.h"

#include "catalog_core/storefront/storefront_url.h"
#include "catalog_core/text/ascii_text.h"

#include <algorithm>

namespace tessellor::storefront {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The product token of a user-agent value or of the crawler's own name.
std::string product_token(std::string_view agent) {
    // Cuts the agent at the first "/" or blank and lowers its case, so "ExampleBot/1.2" becomes
    // "examplebot" and versions play no part in the comparison.
    agent = trim(agent);
    const auto end = agent.find_first_of("/ \t");
    return ascii_lower(agent.substr(0, end));
}

int hex_value(char c) {
    if (ascii_is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_unreserved(unsigned char c) {
    return ascii_is_alnum(static_cast<char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool matches_from(std::string_view pattern, std::string_view path) {
    // Iterative wildcard match with backtracking to the last "*".
    std::size_t p = 0, s = 0, star = std::string_view::npos, mark = 0;
    while (true) {
        // "$" anchors the pattern only as its last character; elsewhere it is compared literally.
        // If path characters are left over here, control falls through to the backtracking below.
        if (p < pattern.size() && pattern[p] == '$' && p + 1 == pattern.size()) {
            if (s == path.size()) return true;
        } else if (p == pattern.size()) {
            return true;  // a pattern matches a prefix
        } else if (pattern[p] == '*') {
            star = p++;
            mark = s;
            continue;
        } else if (s < path.size() && pattern[p] == path[s]) {
            ++p;
            ++s;
            continue;
        }
        if (star == std::string_view::npos || mark >= path.size()) return false;
        p = star + 1;
        s = ++mark;
    }
}

}  // namespace

std::string robots_normal_path(std::string_view path) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (c == '%' && i + 2 < path.size() && hex_value(path[i + 1]) >= 0 && hex_value(path[i + 2]) >= 0) {
            const auto decoded = static_cast<unsigned char>(hex_value(path[i + 1]) * 16 + hex_value(path[i + 2]));
            // Only unreserved characters are decoded: "%7E" becomes "~", while "%2f" becomes "%2F"
            // and stays distinct from a real "/". A "%" without two hex digits behind it is copied
            // as it is.
            if (is_unreserved(decoded)) {
                out.push_back(static_cast<char>(decoded));
            } else {
                out.push_back('%');
                out.push_back(HEX[decoded >> 4]);
                out.push_back(HEX[decoded & 0x0F]);
            }
            // Together with the loop's own step this passes the whole three-character escape.
            i += 2;
        } else if (c >= 0x80) {
            out.push_back('%');
            out.push_back(HEX[c >> 4]);
            out.push_back(HEX[c & 0x0F]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

bool robots_pattern_matches(std::string_view pattern, std::string_view path) { return matches_from(pattern, path); }

RobotsRules RobotsRules::parse(std::string_view text) {
    RobotsRules rules;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    bool in_agent_lines = false;  // the last group line was a user-agent line
    while (!text.empty()) {
        const auto end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        // Removes a single line-end character, so CR LF leaves an empty line, which the colon test
        // below skips.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string key = ascii_lower(trim(line.substr(0, colon)));
        const std::string_view value = trim(line.substr(colon + 1));
        if (key == "user-agent") {
            // User-agent lines in a row share one group; the first one after a rule opens a new
            // group.
            if (!in_agent_lines || rules.groups_.empty()) rules.groups_.emplace_back();
            in_agent_lines = true;
            const std::string token = value == "*" ? std::string("*") : product_token(value);
            if (!token.empty()) rules.groups_.back().agents.push_back(token);
        } else if (key == "allow" || key == "disallow") {
            // Set even for an empty rule, so "Disallow:" with no value still ends the agent lines
            // and leaves a group that forbids nothing.
            in_agent_lines = false;
            if (rules.groups_.empty() || value.empty()) continue;  // no group yet, or an empty rule
            rules.groups_.back().rules.push_back({key == "allow", robots_normal_path(value)});
        }
        // Other lines (sitemap, crawl-delay, ...) belong to no group.
    }
    return rules;
}

bool RobotsRules::can_fetch(std::string_view agent, std::string_view url) const {
    const auto parts = split_url(url);
    std::string path = parts ? parts->path : std::string(url);
    if (path.empty()) path.assign(1, '/');
    // Tested before the query is added, and before any rule, so even "Disallow: /" cannot block
    // robots.txt itself.
    if (path == "/robots.txt") return true;
    if (parts && parts->has_query) path.append("?").append(parts->query);
    path = robots_normal_path(path);

    const std::string token = product_token(agent);
    std::vector<const Group*> chosen;
    for (const auto& group : groups_) {
        // Several groups may name the same agent, and their rules then count together.
        if (std::find(group.agents.begin(), group.agents.end(), token) != group.agents.end()) chosen.push_back(&group);
    }
    // The "*" groups are only a fallback: an agent with a group of its own ignores them, even if
    // that group has no rules.
    if (chosen.empty()) {
        for (const auto& group : groups_) {
            if (std::find(group.agents.begin(), group.agents.end(), "*") != group.agents.end()) chosen.push_back(&group);
        }
    }
    const Rule* best = nullptr;
    for (const Group* group : chosen) {
        for (const Rule& rule : group->rules) {
            if (!matches_from(rule.pattern, path)) continue;
            // With "Disallow: /shop" (5 characters) and "Allow: /shop/a" (7), the path "/shop/a1"
            // is allowed because the longer pattern wins. Between patterns of equal length, allow
            // wins whatever their order.
            if (!best || rule.pattern.size() > best->pattern.size() ||
                (rule.pattern.size() == best->pattern.size() && rule.allow && !best->allow)) {
                best = &rule;
            }
        }
    }
    // Without a matching rule the address is allowed, which also covers an empty robots.txt.
    return !best || best->allow;
}

}  // namespace tessellor::storefront
