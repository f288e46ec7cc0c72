#include "catalog_core/taxonomy/taxonomy_loader.h"

#include "catalog_core/base/json_io.h"
#include "catalog_core/taxonomy/taxonomy_download.h"
#include "catalog_core/text/ascii_text.h"
#include "catalog_core/text/unicode_text.h"
#include "catalog_core/i18n/ui_text.h"

#include <fstream>
#include <sstream>

namespace tessellor {
namespace fs = std::filesystem;

namespace {

constexpr const char* NO_TAXONOMY_TEXT = "Shopify Standard Product Taxonomy yüklenemedi.";

bool is_plain_code(std::string_view code) {
    if (code.empty()) return false;
    for (char c : code) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    return true;
}

// The parsed file, or nothing when it does not exist. A file that exists but
// cannot be read or is not UTF-8 raises: the load does not fall back past it.
// A damaged copy in the cache counts as missing instead (cache_copy): it is
// only the program's own copy of a download, which the next download replaces.
std::optional<CategoriesText> read_categories_file(const fs::path& file, bool cache_copy) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return std::nullopt;
    std::ifstream in;
    if (!fs::is_directory(file, ec)) in.open(file, std::ios::binary);
    std::ostringstream content;
    if (in) content << in.rdbuf();
    if (!in.is_open() || in.bad()) {
        if (cache_copy) return std::nullopt;
        throw TaxonomyLoadError(ui_text("taxonomy.file_unreadable", {{"path", file.string()}}));
    }
    const std::string text = std::move(content).str();
    if (!text::is_valid_utf8(text)) {
        if (cache_copy) return std::nullopt;
        throw TaxonomyLoadError(ui_text("taxonomy.file_not_utf8", {{"path", file.string()}}));
    }
    return parse_categories_text(text);
}

std::optional<Taxonomy> local_file(const fs::path& root, const std::string& code, const std::string& source,
                                   bool cache_copy = false) {
    auto parsed = read_categories_file(root / code / TAXONOMY_FILE_NAME, cache_copy);
    if (!parsed || parsed->categories.empty()) return std::nullopt;
    return Taxonomy(std::move(*parsed), source);
}

// Written beside the target and renamed over it, so a broken-off write never
// leaves a partial file in the cache.
bool cache_download(const fs::path& cache_root, const std::string& code, const std::string& body) {
    try {
        json::write_file_atomic(cache_root / code / TAXONOMY_FILE_NAME, body);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::string normalize_taxonomy_code(std::string_view code) {
    std::string out = text::trim_space(code);
    for (char& c : out) c = c == '_' ? '-' : ascii_lower(c);
    return out.empty() ? "en" : out;
}

std::vector<std::string> taxonomy_code_candidates(std::string_view code) {
    const std::string normal = normalize_taxonomy_code(code);
    std::vector<std::string> out;
    if (is_plain_code(normal)) out.push_back(normal);
    const std::string base = normal.substr(0, normal.find('-'));
    if (!base.empty() && base != normal && is_plain_code(base)) out.push_back(base);
    return out;
}

Taxonomy load_shopify_taxonomy(std::string_view code, const fs::path& shipped_root,
                               const std::optional<fs::path>& cache_root, bool network_allowed,
                               double timeout_seconds) {
    const std::vector<std::string> candidates = taxonomy_code_candidates(code);
    for (const std::string& candidate : candidates) {
        if (auto found = local_file(shipped_root, candidate, "bundled:" + candidate)) return std::move(*found);
        if (!cache_root) continue;
        if (auto found = local_file(*cache_root, candidate, "cache:" + candidate, true)) return std::move(*found);
    }
    if (network_allowed) {
        for (const std::string& candidate : candidates) {
            auto downloaded = download_categories_text(candidate, timeout_seconds);
            if (!downloaded) continue;
            if (cache_root && !cache_download(*cache_root, candidate, downloaded->body)) continue;
            return Taxonomy(std::move(downloaded->parsed), "official:" + candidate);
        }
    }
    if (auto fallback = local_file(shipped_root, "en", "bundled:en-fallback")) return std::move(*fallback);
    throw TaxonomyLoadError(ui_text(NO_TAXONOMY_TEXT));
}

}  // namespace tessellor
