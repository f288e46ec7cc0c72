#include "catalog_core/scores/score_memo.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog_view/seo_attention.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/scores/media_filename_analysis.h"
#include "catalog_core/scores/record_seo_scores.h"
#include "catalog_core/text/normalizers.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tessellor {

namespace {

struct Entry {
    Signature128 signature;
    ScoreResult result;
};

struct Memo {
    std::mutex lock;  // guards both maps and the counts
    std::unordered_map<std::string, Entry> products;
    std::unordered_map<std::string, Entry> media;
    ScoreMemoCounts counts;
};

Memo& memo() {
    static Memo m;
    return m;
}

std::atomic<bool>& installed_flag() {
    static std::atomic<bool> flag{false};
    return flag;
}

// The stored result of id when its signature is the same.
std::optional<ScoreResult> look_up(std::unordered_map<std::string, Entry>& entries, const std::string& id,
                                   const Signature128& signature, std::int64_t& hits) {
    const auto found = entries.find(id);
    if (found == entries.end() || !(found->second.signature == signature)) return std::nullopt;
    ++hits;
    return found->second.result;
}

void store(std::unordered_map<std::string, Entry>& entries, const std::string& id, const Signature128& signature,
           const ScoreResult& result, std::int64_t& scored) {
    ++scored;
    entries.insert_or_assign(id, Entry{signature, result});
}

}  // namespace

Signature128 product_score_signature(const ProductRecord& product) {
    const ProductSeoInputs inputs = product_seo_inputs(product);
    SignatureHasher hasher;
    hasher.add(inputs.description_html)
        .add(inputs.seo_title)
        .add(inputs.seo_description)
        .add(inputs.handle)
        .add(inputs.category_id);
    return hasher.finish();
}

std::optional<Signature128> media_score_signature(const MediaIndexItem& image, const MediaSeoContext* context) {
    if (!context) return std::nullopt;
    const std::string alt = json::get_string(image, "alt");
    const std::vector<std::string> product_ids = media_product_ids(image);
    SignatureHasher hasher;
    hasher.add(alt).add(media_file_name_of(image)).add(media_primary_title(image));
    hasher.add(static_cast<std::int64_t>(product_ids.size()));
    for (const auto& id : product_ids) hasher.add(id);
    const std::string alt_key = normalize_label(alt);
    if (!alt_key.empty()) {
        for (const auto& id : product_ids) hasher.add(static_cast<std::int64_t>(context->alt_count(id, alt_key)));
    } else {
        hasher.add(std::int64_t{-1});
    }
    hasher.add(i18n::language());
    return hasher.finish();
}

ScoreResult cached_product_score(const ProductRecord& product) {
    const std::string id = json::get_string(product, "id");
    if (id.empty()) return product_seo_score(product);
    const Signature128 signature = product_score_signature(product);
    {
        std::lock_guard guard(memo().lock);
        if (auto kept = look_up(memo().products, id, signature, memo().counts.product_hits)) return std::move(*kept);
    }
    ScoreResult result = product_seo_score(product);
    std::lock_guard guard(memo().lock);
    store(memo().products, id, signature, result, memo().counts.product_scored);
    return result;
}

int cached_product_score_total(const ProductRecord& product) {
    const std::string id = json::get_string(product, "id");
    if (id.empty()) return product_seo_score(product).total;
    const Signature128 signature = product_score_signature(product);
    {
        std::lock_guard guard(memo().lock);
        const auto found = memo().products.find(id);
        if (found != memo().products.end() && found->second.signature == signature) {
            ++memo().counts.product_hits;
            return found->second.result.total;
        }
    }
    ScoreResult result = product_seo_score(product);
    const int total = result.total;
    std::lock_guard guard(memo().lock);
    store(memo().products, id, signature, result, memo().counts.product_scored);
    return total;
}

ScoreResult cached_media_score(const MediaIndexItem& image, const RecordList* images, const MediaSeoContext* context) {
    const std::string id = json::get_string(image, "id");
    const auto signature = id.empty() ? std::nullopt : media_score_signature(image, context);
    if (!signature) return media_seo_score(image, images, context);
    {
        std::lock_guard guard(memo().lock);
        if (auto kept = look_up(memo().media, id, *signature, memo().counts.media_hits)) return std::move(*kept);
    }
    ScoreResult result = media_seo_score(image, images, context);
    std::lock_guard guard(memo().lock);
    store(memo().media, id, *signature, result, memo().counts.media_scored);
    return result;
}

void install_score_caches() {
    if (installed_flag().exchange(true)) return;
    SeoScorers scorers = plain_seo_scorers();
    scorers.product = [](const json::object& product) { return cached_product_score_total(product); };
    scorers.prepare_media = [](const RecordList& images) {
        auto context = std::make_shared<const MediaSeoContext>(build_media_seo_context(images));
        return std::function<int(const json::object&)>([context](const json::object& image) {
            return cached_media_score(image, nullptr, context.get()).total;
        });
    };
    register_seo_scorers(std::move(scorers));
}

bool score_caches_installed() { return installed_flag().load(); }

ScoreMemoCounts score_memo_counts() {
    std::lock_guard guard(memo().lock);
    return memo().counts;
}

void clear_score_memo_for_tests() {
    std::lock_guard guard(memo().lock);
    memo().products.clear();
    memo().media.clear();
    memo().counts = {};
}

}  // namespace tessellor
