/*
 * Answers score requests from kept results as long as a record's score inputs are unchanged. A
 * request turns the id into a key and the inputs into a signature, looks them up under the lock,
 * scores outside it on a miss, then takes the lock again to store the result. Entries with equal
 * results share one object through a common set, and a single counter stamps each use so that a
 * full memo can drop its oldest entries. Installing registers these functions as the scorers that
 * other callers go through.
 */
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
#include <unordered_set>
#include <vector>
#include <algorithm>
#include <iterator>

namespace tessellor {

namespace {

// Equal results of different records are kept once: the memo's entries
// point into this set.
struct ResultHash {
    // Hashes what the result holds, not its address, so equal results made separately land in the
    // same bucket.
    std::size_t operator()(const ScorePtr& result) const {
        SignatureHasher hasher;
        hasher.add(static_cast<std::int64_t>(result->total));
        for (const auto& row : result->rows) {
            hasher.add(row.key).add(row.label_key).add(row.detail_key);
            hasher.add(static_cast<std::int64_t>(row.score)).add(static_cast<std::int64_t>(row.max));
            for (const auto& param : row.params) hasher.add(param.name).add(param.value);
        }
        return static_cast<std::size_t>(hasher.finish().low);
    }
};
struct ResultEqual {
    // Compares the results themselves; the default comparison of shared pointers goes by address
    // and would keep equal results twice.
    bool operator()(const ScorePtr& a, const ScorePtr& b) const { return *a == *b; }
};

// An entry is keyed by a 64-bit fingerprint of its record id, not the id
// text. Two ids sharing a fingerprint would only share an answer when their
// score inputs (the signature) are equal too, and equal inputs give an equal
// score, so the answer is right either way.
struct Entry {
    Signature128 signature;
    ScorePtr result;
    // The value of Memo::clock at the last store or hit; a larger one is more recent.
    std::uint64_t last_used = 0;
};
using Entries = std::unordered_map<std::uint64_t, Entry>;

struct Memo {
    std::mutex lock;  // guards everything below
    Entries products;
    Entries media;
    std::unordered_set<ScorePtr, ResultHash, ResultEqual> results;
    // Counts uses, not time, and runs across both memos, so no two entries carry the same stamp.
    std::uint64_t clock = 0;
    std::size_t capacity = SCORE_MEMO_CAPACITY;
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

std::uint64_t id_key(std::string_view id) { return SignatureHasher().add(id).finish().low; }

// Under the lock: the kept result of id when its signature is the same.
ScorePtr look_up(Entries& entries, std::uint64_t key, const Signature128& signature, std::int64_t& hits) {
    const auto found = entries.find(key);
    // An entry with another signature is outdated but stays in place; the store that follows the
    // scoring overwrites it.
    if (found == entries.end() || !(found->second.signature == signature)) return nullptr;
    ++hits;
    found->second.last_used = ++memo().clock;
    return found->second.result;
}

// Under the lock: forgets the kept results that only the set itself holds.
void forget_unused_results() {
    auto& results = memo().results;
    for (auto it = results.begin(); it != results.end();) {
        // A count of 1 means that neither an entry nor a caller holds the result. With the lock
        // held, nobody can take a new reference from the set meanwhile.
        it = it->use_count() == 1 ? results.erase(it) : std::next(it);
    }
}

// Under the lock: forgets the quarter of the entries used longest ago, then
// the kept results no entry points to any more.
void evict_oldest(Entries& entries) {
    std::vector<std::uint64_t> ages;
    ages.reserve(entries.size());
    for (const auto& [key, entry] : entries) ages.push_back(entry.last_used);
    // At least one entry goes, so a tiny memo also gets room: 3 / 4 is 0, which would drop nothing
    // and make the index below wrap. With 250,000 entries it is 62,500.
    const std::size_t drop = std::max<std::size_t>(1, entries.size() / 4);
    // Puts the drop-th smallest stamp in its place without sorting the rest. Stamps are unique, so
    // erasing all up to the cut removes exactly drop entries: for 5, 9, 2, 7 drop is 1, the cut is
    // 2 and one entry goes.
    std::nth_element(ages.begin(), ages.begin() + static_cast<std::ptrdiff_t>(drop - 1), ages.end());
    const std::uint64_t cut = ages[drop - 1];
    for (auto it = entries.begin(); it != entries.end();) {
        it = it->second.last_used <= cut ? entries.erase(it) : std::next(it);
    }
    forget_unused_results();
}

// Under the lock: keeps result for id (the equal kept result when there is
// one) and gives what is kept.
ScorePtr store(Entries& entries, std::uint64_t key, const Signature128& signature, ScoreResult&& result,
               std::int64_t& scored) {
    ++scored;
    ScorePtr shared = std::make_shared<const ScoreResult>(std::move(result));
    // When an equal result is already in the set, insert returns that one and the new object is
    // let go.
    shared = *memo().results.insert(std::move(shared)).first;
    // Only a new id can trigger eviction; a known id just has its entry replaced. The local
    // pointer is a second reference to the result, which keeps the clean-up inside evict_oldest
    // from erasing it before its entry exists.
    if (!entries.count(key) && entries.size() >= memo().capacity) evict_oldest(entries);
    entries.insert_or_assign(key, Entry{signature, shared, ++memo().clock});
    // Results replaced by edits are let go once they outnumber the entries.
    const std::size_t held = memo().products.size() + memo().media.size();
    // The clean-up walks the whole set, so it waits for a surplus: with 10,000 entries it runs
    // once more than 21,024 results are held.
    if (memo().results.size() > 2 * held + 1024) forget_unused_results();
    return shared;
}

}  // namespace

// Each member of ProductSeoInputs has to be added here. One left out could change while the memo
// went on giving the old score.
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
        // These counts come from the context, not from the image, so a changed count gives the
        // image a new signature even when its own fields are the same.
        for (const auto& id : product_ids) hasher.add(static_cast<std::int64_t>(context->alt_count(id, alt_key)));
    } else {
        // Marks an ALT text that normalises to nothing, for which no counts are looked up.
        hasher.add(std::int64_t{-1});
    }
    hasher.add(i18n::language());
    return hasher.finish();
}

ScorePtr cached_product_score(const ProductRecord& product) {
    const std::string id = json::get_string(product, "id");
    // Products without an id would all share one key and keep replacing each other's entry.
    if (id.empty()) return std::make_shared<const ScoreResult>(product_seo_score(product));
    const std::uint64_t key = id_key(id);
    const Signature128 signature = product_score_signature(product);
    {
        // The inner block releases the lock before the scoring; the mutex is not recursive, so it
        // must be free when it is taken again below.
        std::lock_guard guard(memo().lock);
        if (auto kept = look_up(memo().products, key, signature, memo().counts.product_hits)) return kept;
    }
    // Two threads may miss on the same product and both score it. That costs time only: the second
    // store finds the equal kept result and returns it, and both runs are counted.
    ScoreResult result = product_seo_score(product);
    std::lock_guard guard(memo().lock);
    return store(memo().products, key, signature, std::move(result), memo().counts.product_scored);
}

int cached_product_score_total(const ProductRecord& product) { return cached_product_score(product)->total; }

ScorePtr cached_media_score(const MediaIndexItem& image, const RecordList* images, const MediaSeoContext* context) {
    const std::string id = json::get_string(image, "id");
    const auto signature = id.empty() ? std::nullopt : media_score_signature(image, context);
    if (!signature) return std::make_shared<const ScoreResult>(media_seo_score(image, images, context));
    const std::uint64_t key = id_key(id);
    {
        std::lock_guard guard(memo().lock);
        if (auto kept = look_up(memo().media, key, *signature, memo().counts.media_hits)) return kept;
    }
    ScoreResult result = media_seo_score(image, images, context);
    std::lock_guard guard(memo().lock);
    return store(memo().media, key, *signature, std::move(result), memo().counts.media_scored);
}

int cached_media_score_total(const MediaIndexItem& image, const RecordList* images, const MediaSeoContext* context) {
    return cached_media_score(image, images, context)->total;
}

void install_score_caches() {
    // exchange returns the former value, so only one of several simultaneous first calls goes on
    // to register.
    if (installed_flag().exchange(true)) return;
    SeoScorers scorers = plain_seo_scorers();
    scorers.product = [](const json::object& product) { return cached_product_score_total(product); };
    scorers.prepare_media = [](const RecordList& images) {
        // The context is built once per image list. The returned function shares ownership of it,
        // so it can be called after prepare_media has returned.
        auto context = std::make_shared<const MediaSeoContext>(build_media_seo_context(images));
        return std::function<int(const json::object&)>([context](const json::object& image) {
            return cached_media_score_total(image, nullptr, context.get());
        });
    };
    register_seo_scorers(std::move(scorers));
}

bool score_caches_installed() { return installed_flag().load(); }

ScoreMemoCounts score_memo_counts() {
    std::lock_guard guard(memo().lock);
    return memo().counts;
}

std::size_t score_memo_capacity() {
    std::lock_guard guard(memo().lock);
    return memo().capacity;
}

ScoreMemoSizes score_memo_sizes() {
    std::lock_guard guard(memo().lock);
    return {memo().products.size(), memo().media.size(), memo().results.size()};
}

void set_score_memo_capacity_for_tests(std::size_t capacity) {
    std::lock_guard guard(memo().lock);
    // Nothing is evicted here; a lower capacity takes effect when the next new id is stored.
    memo().capacity = capacity == 0 ? SCORE_MEMO_CAPACITY : capacity;
}

void clear_score_memo_for_tests() {
    // Results already handed out stay valid, since their holders share ownership. The clock and
    // the capacity are left as they are.
    std::lock_guard guard(memo().lock);
    memo().products.clear();
    memo().media.clear();
    memo().results.clear();
    memo().counts = {};
}

}  // namespace tessellor
