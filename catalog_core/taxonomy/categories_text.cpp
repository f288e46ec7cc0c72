/*
 * Turns the text of a category list into a release version and unique categories, and checks
 * single ids by the same character rule. The text is cut into lines, each line is trimmed, and its
 * first character decides whether it is read as a comment or tried as a category. Input that fits
 * neither form is passed over rather than reported, so text without a match gives the default
 * version and an empty list.
 */
#include "catalog_core/taxonomy/categories_text.h"

#include "catalog_core/text/unicode_text.h"

#include <unordered_set>

namespace tessellor {
namespace {

constexpr std::string_view RELEASE_MARK = "Categories:";
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// Explicit ranges keep the test independent of the locale, and the bytes of non-ASCII letters fall
// outside them.
bool is_id_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

// Calls fn(line) for every line; "\n", "\r\n" and "\r" all end a line.
template <class Fn>
void for_each_line(std::string_view text, Fn&& fn) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        fn(text.substr(start, i - start));
        // Steps over the second half of a "\r\n" pair; otherwise "a\r\nb" would give an empty line
        // between "a" and "b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A last line without a line end still counts, while text that ends in a line break gives no
    // extra empty line.
    if (start < text.size()) fn(text.substr(start));
}

// The release named by a comment, or empty text when the comment names none.
std::string release_version(std::string_view comment) {
    const auto at = comment.find(RELEASE_MARK);
    if (at == std::string_view::npos) return {};
    std::string name = text::trim_space(comment.substr(at + RELEASE_MARK.size()));
    if (name.empty()) return {};
    // Leading "v" letters go before one is put back, so "2026-05" and "v2026-05" both give
    // "v2026-05".
    const auto first = name.find_first_not_of('v');
    return "v" + (first == std::string::npos ? std::string() : name.substr(first));
}

// A category line: the id, optional blanks, ":", optional blanks, the name.
bool parse_category_line(std::string_view line, TaxonomyCategory& out) {
    const std::string_view prefix = TAXONOMY_CATEGORY_GID_PREFIX;
    if (line.substr(0, prefix.size()) != prefix) return false;
    std::size_t end = prefix.size();
    while (end < line.size() && is_id_char(line[end])) ++end;
    if (end == prefix.size()) return false;
    std::size_t pos = end;
    while (pos < line.size() && is_space(line[pos])) ++pos;
    // Only blanks may stand between id and colon, so an id part such as "ab.c" refuses the line
    // instead of being shortened to "ab".
    if (pos >= line.size() || line[pos] != ':') return false;
    ++pos;
    const std::string name = text::trim_space(line.substr(pos));
    if (name.empty()) return false;
    out.id = std::string(line.substr(0, end));
    out.name = name;
    return true;
}

}  // namespace

bool is_taxonomy_category_id(std::string_view id) {
    const std::string_view prefix = TAXONOMY_CATEGORY_GID_PREFIX;
    if (id.size() <= prefix.size() || id.substr(0, prefix.size()) != prefix) return false;
    for (char c : id.substr(prefix.size())) {
        if (!is_id_char(c)) return false;
    }
    return true;
}

CategoriesText parse_categories_text(std::string_view text) {
    if (text.substr(0, UTF8_BOM.size()) == UTF8_BOM) text.remove_prefix(UTF8_BOM.size());
    CategoriesText result;
    std::unordered_set<std::string> seen;
    for_each_line(text, [&](std::string_view raw) {
        const std::string line = text::trim_space(raw);
        if (line.empty()) return;
        if (line.front() == '#') {
            // A later comment that names a release replaces an earlier one; a comment that names
            // none leaves the version as it is.
            if (std::string version = release_version(line); !version.empty()) result.version = std::move(version);
            return;
        }
        TaxonomyCategory category;
        if (!parse_category_line(line, category)) return;
        if (!seen.insert(category.id).second) return;
        result.categories.push_back(std::move(category));
    });
    return result;
}

}  // namespace tessellor
