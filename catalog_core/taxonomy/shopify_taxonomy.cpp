#include "catalog_core/taxonomy/shopify_taxonomy.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/taxonomy/taxonomy_loader.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"
#include "catalog_core/i18n/ui_text.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace tessellor {
namespace fs = std::filesystem;

namespace {

// One language of TAXONOMY_MEMORY. The slot's lock is held while the
// language loads, so a second first call waits for the first instead of
// loading again; a failed load leaves the slot empty for the next try.
struct TaxonomySlot {
    std::mutex mutex;
    TaxonomyHandle value;
};

std::mutex g_memory_mutex;
std::map<std::string, std::shared_ptr<TaxonomySlot>> TAXONOMY_MEMORY;

std::shared_ptr<TaxonomySlot> slot_for(const std::string& code) {
    std::lock_guard lock(g_memory_mutex);
    auto& slot = TAXONOMY_MEMORY[code];
    if (!slot) slot = std::make_shared<TaxonomySlot>();
    return slot;
}

// The names of the shipped language folders in listing order; empty when the
// folder cannot be listed.
std::vector<std::string> shipped_codes() {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(app_paths().TAXONOMY_BUNDLE_DIR, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        if (it->is_directory(type_ec)) out.push_back(it->path().filename().string());
    }
    return out;
}

std::string find_id(const Taxonomy& taxonomy, const std::string& wanted_key) {
    const TaxonomyCategory* category = taxonomy.find_by_name_key(wanted_key);
    return category ? category->id : std::string();
}

// The shipped or cached taxonomies of the other languages, as the name lookup
// loads them (never from the network), kept so that a workbook of many rows
// loads each language once.
std::map<std::string, std::shared_ptr<TaxonomySlot>> OFFLINE_MEMORY;

TaxonomyHandle offline_taxonomy(const std::string& code) {
    std::shared_ptr<TaxonomySlot> slot;
    {
        std::lock_guard lock(g_memory_mutex);
        // A language loaded as the interface's own is taken as it is.
        if (const auto loaded = TAXONOMY_MEMORY.find(code); loaded != TAXONOMY_MEMORY.end() && loaded->second) {
            std::unique_lock held(loaded->second->mutex, std::try_to_lock);
            if (held.owns_lock() && loaded->second->value) return loaded->second->value;
        }
        auto& entry = OFFLINE_MEMORY[code];
        if (!entry) entry = std::make_shared<TaxonomySlot>();
        slot = entry;
    }
    std::lock_guard lock(slot->mutex);
    if (!slot->value) {
        slot->value = std::make_shared<const Taxonomy>(load_shopify_taxonomy(
            code, app_paths().TAXONOMY_BUNDLE_DIR, app_paths().TAXONOMY_CACHE_DIR, /*network_allowed=*/false));
    }
    return slot->value;
}

}  // namespace

std::string current_taxonomy_code() {
    std::string code = i18n::normalize_code(json::get_string(i18n::language_meta(), "shopify_taxonomy_code"));
    if (code.empty()) code = i18n::normalize_code(i18n::language());
    return code.empty() ? "en" : code;
}

TaxonomyHandle get_shopify_taxonomy() {
    const std::string code = current_taxonomy_code();
    const auto slot = slot_for(code);
    std::lock_guard lock(slot->mutex);
    if (slot->value) return slot->value;
    const AppPaths& paths = app_paths();
    try {
        slot->value = std::make_shared<const Taxonomy>(
            load_shopify_taxonomy(code, paths.TAXONOMY_BUNDLE_DIR, paths.TAXONOMY_CACHE_DIR));
    } catch (const std::exception& e) {
        throw ShopifyError(ui_text("taxonomy.load_failed", {{"error", e.what()}}));
    }
    return slot->value;
}

std::string taxonomy_name_for_id(std::string_view category_id, std::string_view fallback) {
    try {
        const std::string id = text::trim_space(category_id);
        if (id.empty()) return std::string(fallback);
        const TaxonomyHandle taxonomy = get_shopify_taxonomy();
        if (const TaxonomyCategory* category = taxonomy->find(id)) return category->name;
    } catch (...) {
    }
    return std::string(fallback);
}

std::string taxonomy_id_for_name(std::string_view category_name) {
    try {
        const std::string wanted = normalize_label(text::trim_space(category_name));
        if (wanted.empty()) return {};
        const std::string current = current_taxonomy_code();
        std::vector<std::string> codes{current};
        for (const std::string& code : shipped_codes()) codes.push_back(i18n::normalize_code(code));
        std::set<std::string> tried;
        for (const std::string& code : codes) {
            if (code.empty() || !tried.insert(code).second) continue;
            try {
                const TaxonomyHandle taxonomy = code == current ? get_shopify_taxonomy() : offline_taxonomy(code);
                if (std::string id = find_id(*taxonomy, wanted); !id.empty()) return id;
            } catch (...) {
            }
        }
    } catch (...) {
    }
    return {};
}

void prewarm_shopify_taxonomy() noexcept {
    try {
        get_shopify_taxonomy();
    } catch (...) {
    }
}

void clear_taxonomy_memory_for_tests() {
    std::lock_guard lock(g_memory_mutex);
    TAXONOMY_MEMORY.clear();
    OFFLINE_MEMORY.clear();
}

}  // namespace tessellor
