/*
 * Brings the local cache of each catalog kind in line with the Shopify store. A KindSpec says
 * which documents, texts and completion steps a kind uses, and sync_kind picks the route: a full
 * read when the cache is empty or the caller forces it, otherwise an incremental one that compares
 * update stamps and fetches only what differs. Either route gathers and completes its records
 * before it writes them to the store. A SyncRun, when given, lets the kinds of one run share
 * remote indexes, already loaded records and retry settings. Store images go their own way: they
 * are derived from a full read of the products.
 */
#include "catalog_core/catalog/catalog_sync.h"

#include "catalog_core/catalog/batched_reads.h"
#include "catalog_core/catalog/read_documents.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/i18n/ui_text.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace tessellor {
namespace {

// How one kind is read; completion fills nested lists of one record.
struct KindSpec {
    // The name of the kind in the local store and in the records a run has loaded;
    // incremental_read also compares it to find the cleaner.
    const char* kind;
    const char* full_document;
    const char* root_field;  // "products" or "collections"
    int full_page_size;
    // Lists ids with their update stamps. It is also the key of the shared index in a run, so
    // products, seo_products and cleaner_products, which name the same document, need one read
    // between them.
    const char* index_document;
    const char* batch_document;   // the detail read of many records by id
    const char* detail_prefix;    // progress text before "i/n" of the detail reads
    const char* saved_suffix;     // final progress text of a full read; nullptr: none
    // Completes the records read in full (with its own progress) ...
    std::function<void(const ShopifyRead&, CatalogRecords&, const SyncProgress&, const SyncCheckpoint&)> complete_all;
    // ... and one record read by id.
    std::function<void(const ShopifyRead&, json::object&, const SyncProgress&, const SyncCheckpoint&)> complete_one;
};

void report(const SyncProgress& progress, std::int64_t done, std::int64_t total, const std::string& message) {
    if (progress) progress(done, total, message);
}

std::string counted(const char* prefix, std::int64_t i, std::int64_t n) {
    return std::string(prefix) + std::to_string(i) + "/" + std::to_string(n);
}

// How many records a full read under the root will give (Shopify's count),
// so that its pages can say how far it is; 0 when the count cannot be read.
std::int64_t expected_count(const ShopifyRead& read, std::string_view root_field, const SyncCheckpoint& checkpoint) {
    const bool products = root_field == "products";
    try {
        // Inside the try, but only a ShopifyError is swallowed; anything else the checkpoint
        // throws still stops the run.
        if (checkpoint) checkpoint();
        const json::object data = read(products ? PRODUCTS_COUNT_QUERY : COLLECTIONS_COUNT_QUERY, json::object{});
        return json::get_int(json::get_object(data, products ? "productsCount" : "collectionsCount"), "count");
    } catch (const ShopifyError&) {
        return 0;  // the read goes on without the count
    }
}

// Progress after each page of a full read ("Okunan ürünler: 400/50000"):
// only when someone listens, which is also when the count is read.
PageDone page_progress(const ShopifyRead& read, std::string_view root_field, const SyncProgress& progress,
                       const SyncCheckpoint& checkpoint) {
    if (!progress) return {};
    const std::int64_t expected = expected_count(read, root_field, checkpoint);
    // Without a count there is no total to show, so the pages are read without progress of their
    // own.
    if (expected <= 0) return {};
    const char* prefix = root_field == "products" ? "Okunan ürünler: " : "Okunan koleksiyonlar: ";
    // Everything is captured by value, because the function returned is called after this one has
    // ended.
    return [progress, expected, prefix](std::int64_t done) {
        // The store may gain records during the read: with 400 expected and 450 read the text says
        // 450/450, not 450/400.
        const std::int64_t total = std::max(expected, done);
        progress(done, total, counted(prefix, done, total));
    };
}

json::object as_record(const json::value& node, const std::string& operation) {
    if (!node.is_object()) throw ShopifyError(ui_text("sync.reply_malformed", {{"operation", operation}}));
    return node.get_object();
}

CatalogRecords as_records(const std::vector<json::value>& nodes, const std::string& operation) {
    CatalogRecords out;
    out.reserve(nodes.size());
    for (const auto& node : nodes) out.push_back(as_record(node, operation));
    return out;
}

// Wraps a completed list in the `nodes` shape that nested_nodes reads, so completed and untouched
// records look alike to their users.
json::object nodes_object(std::vector<json::value> nodes) {
    json::array list;
    list.reserve(nodes.size());
    for (auto& n : nodes) list.push_back(std::move(n));
    return json::object{{"nodes", std::move(list)}};
}

// seo_products: the media of a record with more media than image nodes.
bool needs_media(const json::object& record) {
    // Entries without an id are not counted as images: a count of 3 with two images and one empty
    // node gives 3 > 2, and the media are read again. A record without a count gives 0 and is
    // never completed.
    return record_count_of(record, "mediaCount") > static_cast<std::int64_t>(product_media_images(record).size());
}

void complete_media(const ShopifyRead& read, json::object& record, const SyncCheckpoint& checkpoint) {
    // Replaces the partial list instead of adding to it, so the images already there do not appear
    // twice.
    record["media"] = nodes_object(get_product_media(read, json::get_string(record, "id"), checkpoint));
}

void complete_seo_all(const ShopifyRead& read, CatalogRecords& records, const SyncProgress& progress,
                      const SyncCheckpoint& checkpoint) {
    // Points into the records, so the vector must not grow or shrink until the loop below is done.
    // Collecting first also gives the total for the progress text.
    std::vector<json::object*> wanted;
    for (auto& r : records) {
        if (needs_media(r)) wanted.push_back(&r);
    }
    const auto n = static_cast<std::int64_t>(wanted.size());
    for (std::int64_t i = 0; i < n; ++i) {
        if (checkpoint) checkpoint();
        complete_media(read, *wanted[static_cast<size_t>(i)], checkpoint);
        report(progress, i + 1, n, counted("SEO görselleri: ", i + 1, n));
    }
}

void complete_seo_one(const ShopifyRead& read, json::object& record, const SyncProgress&,
                      const SyncCheckpoint& checkpoint) {
    if (needs_media(record)) complete_media(read, record, checkpoint);
}

// True when Shopify counts more variants than the record holds, for example 250 against a first
// page of 100. A missing count gives 0 and so never asks for more.
bool has_large_variants(const json::object& record) {
    return record_count_of(record, "variantsCount") > static_cast<std::int64_t>(nested_nodes(record, "variants").size());
}

// Moves the record into a list of one and back, so that full and incremental reads complete
// variants through the same code.
void complete_cleaner_one(const ShopifyRead& read, json::object& record, const SyncProgress& progress,
                          const SyncCheckpoint& checkpoint) {
    CatalogRecords one{std::move(record)};
    _hydrate_cleaner_large_variants(read, one, progress, checkpoint);
    record = std::move(one.front());
}

// Products and collections need no completion step: their records are stored as the read returned
// them.
const KindSpec PRODUCTS_SPEC{"products", PRODUCTS_QUERY, "products", PRODUCTS_PAGE_SIZE, PRODUCT_SYNC_INDEX_QUERY,
                             PRODUCT_BATCH_QUERY, "Değişen ürünler: ",
                             " ürün yerel veritabanına kaydedildi", nullptr, nullptr};
const KindSpec COLLECTIONS_SPEC{"collections", COLLECTIONS_QUERY, "collections", COLLECTIONS_PAGE_SIZE,
                                COLLECTION_SYNC_INDEX_QUERY, COLLECTION_BATCH_QUERY,
                                "Değişen koleksiyonlar: ", " koleksiyon yerel veritabanına kaydedildi", nullptr,
                                nullptr};
// No saved text here, so a full read of this kind ends without a closing progress message.
const KindSpec SEO_SPEC{"seo_products", SEO_PRODUCTS_QUERY, "products", SEO_PRODUCTS_PAGE_SIZE,
                        PRODUCT_SYNC_INDEX_QUERY, SEO_PRODUCT_BATCH_QUERY,
                        "SEO için değişen ürünler: ", nullptr, complete_seo_all, complete_seo_one};
const KindSpec CLEANER_SPEC{"cleaner_products", CLEANER_PRODUCTS_QUERY, "products", CLEANER_PRODUCTS_PAGE_SIZE,
                            PRODUCT_SYNC_INDEX_QUERY, CLEANER_PRODUCT_BATCH_QUERY, "Değişen ürünler: ",
                            " ürün temizleme analizi için kaydedildi",
                            [](const ShopifyRead& read, CatalogRecords& records, const SyncProgress& progress,
                               const SyncCheckpoint& checkpoint) {
                                _hydrate_cleaner_large_variants(read, records, progress, checkpoint);
                            },
                            complete_cleaner_one};

// Reads every record of the kind and replaces the cached ones with them. The expected count is
// asked for first, as the page progress needs it.
SyncResult full_read(const KindSpec& kind_def, const ShopifyRead& read, const LocalCatalogStore& store,
                     const SyncProgress& progress, const SyncCheckpoint& checkpoint) {
    const std::string operation = document_operation_name(kind_def.full_document);
    const PageDone pages = page_progress(read, kind_def.root_field, progress, checkpoint);
    CatalogRecords records = as_records(
        paged_nodes(read, kind_def.full_document, kind_def.root_field, kind_def.full_page_size, checkpoint, pages),
        operation);
    if (kind_def.complete_all) kind_def.complete_all(read, records, progress, checkpoint);
    const auto count = static_cast<std::int64_t>(records.size());
    // Comes after all pages and completions: an error or a stop before this point leaves the
    // cached records of the kind as they were.
    store.replace_all(kind_def.kind, records,
                      json::object{{"mode", "full"}, {"new", count}, {"changed", 0}, {"deleted", 0}});
    if (kind_def.saved_suffix) report(progress, count, count, std::to_string(count) + kind_def.saved_suffix);
    // The count was taken earlier because the records are moved away here. A full read reports all
    // of them as new and none as changed or deleted, whatever the cache held before.
    return {share_records(std::move(records)), SyncStats{"full", count, 0, 0, count}};
}

// cleaner_products: cached records that miss variants or the keys the cleaner needs.
std::vector<std::string> incomplete_cleaner_ids(const RecordList& records) {
    std::vector<std::string> out;
    for (const auto& record : records) {
        // Looks at the content and not at the stamp, so a record that Shopify has not changed is
        // still fetched again when a key or some variants are missing.
        if (has_large_variants(*record) || !json::find(*record, "mediaCount") || !json::find(*record, "handle")) {
            out.push_back(json::get_string(*record, "id"));
        }
    }
    return out;
}

// The index of the kind: read once per run, shared by the kinds that use it.
std::shared_ptr<const RemoteIndex> remote_index(const KindSpec& kind_def, const ShopifyRead& read,
                                                const SyncCheckpoint& checkpoint, SyncRun* run) {
    // A found index is used as it is, so kinds synchronised later in the run compare against the
    // same state of the store as the first.
    if (run) {
        if (auto found = run->indexes.find(kind_def.index_document); found != run->indexes.end()) return found->second;
    }
    const std::string index_operation = document_operation_name(kind_def.index_document);
    auto index = std::make_shared<RemoteIndex>();
    // ids keep their first position; the last stamp wins.
    for (const auto& node : paged_nodes(read, kind_def.index_document, kind_def.root_field, SYNC_INDEX_PAGE_SIZE, checkpoint)) {
        const json::object entry = as_record(node, index_operation);
        std::string id = json::get_string(entry, "id");
        if (id.empty()) continue;
        auto [it, fresh] = index->stamps.insert_or_assign(id, json::get_string(entry, "updatedAt"));
        if (fresh) index->ids.push_back(std::move(id));
    }
    // Stored only once all its pages are read. A partial index would make the ids it lacks look
    // deleted.
    if (run) run->indexes[kind_def.index_document] = index;
    return index;
}

// The record's id without spaces and tabs around it, empty when it is missing or not a string. The
// view points into the record, which must outlive it; merged and matches_cache use such views as
// keys.
std::string_view id_of(const json::object& record) {
    const auto* id = json::find(record, "id");
    if (!id || !id->is_string()) return {};
    std::string_view text = id->get_string();
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Whether the records are exactly the cached ones: every cached id once, with its stamp.
bool matches_cache(const RecordList& records, const CatalogVersions& cached) {
    // Equal sizes, every id known and no id twice together prove that the two sets are the same,
    // without a second pass over the cached ids.
    if (records.size() != cached.size()) return false;
    std::unordered_set<std::string_view> seen;
    seen.reserve(records.size());
    for (const auto& record : records) {
        if (!record) return false;
        const std::string_view id = id_of(*record);
        const auto found = cached.find(std::string(id));
        if (found == cached.end() || found->second != json::get_string(*record, "updatedAt")) return false;
        // Catches what the size cannot: with 1 and 2 cached, the records 1 and 1 have the right
        // number and known ids, yet 2 is missing.
        if (!seen.insert(id).second) return false;
    }
    return true;
}

// The caller's records of the kind when they are the cached ones; nothing otherwise.
std::optional<RecordList> loaded_records(const KindSpec& kind_def, const CatalogVersions& cached, const SyncRun* run) {
    if (!run) return std::nullopt;
    const auto found = run->loaded.find(kind_def.kind);
    // Records that differ from the cache in an id or a stamp are turned down as a whole, since
    // merging into them would return something other than what is stored.
    if (found == run->loaded.end() || !matches_cache(found->second, cached)) return std::nullopt;
    // Copies the list of shared pointers, not the records.
    return found->second;
}

// The base records with the fetched ones in place of their ids and the
// deleted ones left out, in the text order of their ids.
RecordList merged(const RecordList& base, const RecordList& fetched, const std::unordered_set<std::string>& deleted) {
    // For example, base 1, 2, 4 with fetched 2 and 3 and deleted 4: 1 is kept, 2 is replaced, 4 is
    // left out and 3 is added at the end, which gives 1, 2, 3. The keys are views into the fetched
    // records, which the caller keeps alive.
    std::unordered_map<std::string_view, RecordPtr> by_id;
    for (const auto& record : fetched) by_id[id_of(*record)] = record;
    RecordList out;
    out.reserve(base.size() + fetched.size());
    for (const auto& record : base) {
        const std::string_view id = id_of(*record);
        if (deleted.count(std::string(id))) continue;
        if (auto replaced = by_id.find(id); replaced != by_id.end()) {
            out.push_back(replaced->second);
            // Erasing used entries leaves just the ids the base did not have, which the second
            // loop adds.
            by_id.erase(replaced);
        } else {
            out.push_back(record);
        }
    }
    for (const auto& record : fetched) {
        if (by_id.count(id_of(*record))) out.push_back(record);  // new ids
    }
    // Compares ids as text and not as numbers, so an id ending in /10 comes before one ending in
    // /9.
    const auto by_text = [](const RecordPtr& a, const RecordPtr& b) { return id_of(*a) < id_of(*b); };
    // A base already in order with no new ids needs no sort; the check costs one pass.
    if (!std::is_sorted(out.begin(), out.end(), by_text)) std::stable_sort(out.begin(), out.end(), by_text);
    return out;
}

// Compares the remote index with the cached stamps, fetches the records that are new or changed,
// writes them to the store and builds the resulting list in memory where it can, to spare reading
// the whole kind back.
SyncResult incremental_read(const KindSpec& kind_def, const ShopifyRead& read, const LocalCatalogStore& store,
                            const CatalogVersions& cached, const SyncProgress& progress,
                            const SyncCheckpoint& checkpoint, SyncRun* run) {
    const std::shared_ptr<const RemoteIndex> index = remote_index(kind_def, read, checkpoint, run);
    std::vector<std::string> new_ids, changed_ids;
    for (const auto& id : index->ids) {
        const auto found = cached.find(id);
        // Any difference in the stamp counts as a change, not just a later one, so the stamps are
        // never parsed as dates.
        if (found == cached.end()) new_ids.push_back(id);
        else if (found->second != index->stamps.at(id)) changed_ids.push_back(id);
    }
    std::unordered_set<std::string> deleted;
    for (const auto& [id, stamp] : cached) {
        // This set serves the merge below. The store receives the full list of index ids instead
        // and reports its own number of deletions.
        if (!index->stamps.count(id)) deleted.insert(id);
    }

    // The records before this run: the caller's, when they are the cached
    // ones; the cleaner reads the cache for them when they are not.
    std::optional<RecordList> base = loaded_records(kind_def, cached, run);
    const bool cleaner = std::string_view(kind_def.kind) == "cleaner_products";
    // The cleaner must see the old records before it fetches, to find the incomplete ones among
    // them. Other kinds put off this read, as they may not need it.
    if (cleaner && !base) base = store.load_shared(kind_def.kind);

    std::vector<std::string> fetch;
    std::unordered_set<std::string> queued;
    // Adds each id once, in order of first mention: new 5, changed 2 and incomplete 2 and 3 give
    // 5, 2, 3. A record that is both changed and incomplete is thus read and stored once.
    auto queue = [&](const std::vector<std::string>& ids) {
        for (const auto& id : ids) {
            if (queued.insert(id).second) fetch.push_back(id);
        }
    };
    queue(new_ids);
    queue(changed_ids);
    // May include a record that is gone from Shopify; its id comes back as null and adds nothing
    // to the fetched ones.
    if (cleaner) queue(incomplete_cleaner_ids(*base));

    const auto n = static_cast<std::int64_t>(fetch.size());
    CatalogRecords fetched = read_by_ids(read, kind_def.batch_document, fetch, checkpoint, [&](std::int64_t done) {
        report(progress, done, std::max<std::int64_t>(n, 1), counted(kind_def.detail_prefix, done, n));
    });
    if (kind_def.complete_one) {
        // Must run before the write below, or the cache would keep records with partial lists
        // under a current stamp and later runs would see no change in them.
        for (auto& record : fetched) kind_def.complete_one(read, record, progress, checkpoint);
    }

    // Deleted and total start at 0, as only the store knows them; its callback below fills them
    // in.
    SyncStats stats{"incremental", static_cast<std::int64_t>(new_ids.size()),
                    static_cast<std::int64_t>(changed_ids.size()), 0, 0};
    // The callback puts the store's counts into the statistics before they are turned into JSON,
    // so what the store receives and what the caller gets back agree.
    const KindCounts counts = store.apply_incremental(kind_def.kind, fetched, index->ids, [&](const KindCounts& c) {
        stats.deleted = c.deleted;
        stats.total = c.total;
        return stats.to_json();
    });
    // The records are moved into shared ones only now, because the store call above still needs
    // them.
    const RecordList shared = share_records(std::move(fetched));
    RecordList records = base ? merged(*base, shared, deleted) : RecordList{};
    // Without the records before the run, or should the merge not come out
    // as the cache now holds them, the kind is read back from the cache.
    if (!base || static_cast<std::int64_t>(records.size()) != counts.total) {
        records = store.load_shared(kind_def.kind);
    }
    return {std::move(records), std::move(stats)};
}

// Wraps the read so that the sync below it goes through the retry settings of the run, or the
// default ones when there is no run.
ShopifyRead resilient(const ShopifyRead& read, const SyncCheckpoint& checkpoint, const SyncRun* run) {
    return resilient_read(read, checkpoint, run ? run->retry : ReadRetry{});
}

SyncResult sync_kind(const KindSpec& kind_def, const ShopifyRead& plain_read, const LocalCatalogStore& store,
                     const SyncProgress& progress, const SyncCheckpoint& checkpoint, SyncRun* run,
                     bool force_full = false) {
    const ShopifyRead read = resilient(plain_read, checkpoint, run);
    // A forced read does not look at the cached versions at all.
    if (force_full) return full_read(kind_def, read, store, progress, checkpoint);
    const CatalogVersions cached = store.versions(kind_def.kind);
    // With nothing cached every id would be new, so reading whole pages takes the place of an
    // index followed by reads by id.
    if (cached.empty()) return full_read(kind_def, read, store, progress, checkpoint);
    return incremental_read(kind_def, read, store, cached, progress, checkpoint, run);
}

}  // namespace

json::object SyncStats::to_json() const {
    return json::object{{"mode", mode}, {"new", new_count}, {"changed", changed}, {"deleted", deleted}, {"total", total}};
}

json::object MediaSyncSummary::to_json() const {
    return json::object{{"mode", mode}, {"total", total}, {"products", products}};
}

SyncResult _sync_products_local(const ShopifyRead& read, const LocalCatalogStore& store,
                                const SyncProgress& progress, const SyncCheckpoint& checkpoint, SyncRun* run) {
    return sync_kind(PRODUCTS_SPEC, read, store, progress, checkpoint, run);
}

SyncResult _sync_collections_local(const ShopifyRead& read, const LocalCatalogStore& store,
                                   const SyncProgress& progress, const SyncCheckpoint& checkpoint, SyncRun* run) {
    return sync_kind(COLLECTIONS_SPEC, read, store, progress, checkpoint, run);
}

SyncResult _sync_seo_products_local(const ShopifyRead& read, const LocalCatalogStore& store,
                                    const SyncProgress& progress, const SyncCheckpoint& checkpoint, SyncRun* run) {
    return sync_kind(SEO_SPEC, read, store, progress, checkpoint, run);
}

// The flag before the checkpoint tells this overload from the one above; true reads the whole kind
// again even when it is cached.
SyncResult _sync_collections_local(const ShopifyRead& read, const LocalCatalogStore& store,
                                   const SyncProgress& progress, bool force_full, const SyncCheckpoint& checkpoint,
                                   SyncRun* run) {
    return sync_kind(COLLECTIONS_SPEC, read, store, progress, checkpoint, run, force_full);
}

SyncResult _sync_seo_products_local(const ShopifyRead& read, const LocalCatalogStore& store,
                                    const SyncProgress& progress, bool force_full, const SyncCheckpoint& checkpoint,
                                    SyncRun* run) {
    return sync_kind(SEO_SPEC, read, store, progress, checkpoint, run, force_full);
}

// Has no forced form: it reads in full only when nothing is cached, and otherwise repairs
// incomplete records through the incremental route.
SyncResult _sync_cleaner_products_local(const ShopifyRead& read, const LocalCatalogStore& store,
                                        const SyncProgress& progress, const SyncCheckpoint& checkpoint, SyncRun* run) {
    return sync_kind(CLEANER_SPEC, read, store, progress, checkpoint, run);
}

// Replaces the variant list of every record that holds fewer than Shopify counts, in place, and
// returns the same list it was given. The cleaner's full read passes all its records at once, its
// incremental read one at a time.
CatalogRecords& _hydrate_cleaner_large_variants(const ShopifyRead& read, CatalogRecords& records,
                                                const SyncProgress& progress, const SyncCheckpoint& checkpoint) {
    // Points into the records; the loop below changes fields of single records but never the
    // vector, so the pointers stay valid.
    std::vector<json::object*> large;
    for (auto& r : records) {
        if (has_large_variants(r)) large.push_back(&r);
    }
    const auto n = static_cast<std::int64_t>(large.size());
    for (std::int64_t i = 0; i < n; ++i) {
        if (checkpoint) checkpoint();
        json::object& record = *large[static_cast<size_t>(i)];
        record["variants"] =
            nodes_object(_get_cleaner_product_variants(read, json::get_string(record, "id"), checkpoint));
        report(progress, i + 1, std::max<std::int64_t>(n, 1), counted("Çok varyantlı ürünler: ", i + 1, n));
    }
    return records;
}

// Reads all products with their media every time, without comparing stamps, and stores one item
// per distinct image. An image that no product uses therefore does not appear. The run serves here
// for its retry settings alone.
MediaSyncResult _sync_media_local(const ShopifyRead& plain_read, const LocalCatalogStore& store,
                                  const SyncProgress& progress, const SyncCheckpoint& checkpoint, SyncRun* run) {
    const ShopifyRead read = resilient(plain_read, checkpoint, run);
    const std::string operation = document_operation_name(MEDIA_PRODUCTS_QUERY);
    const PageDone pages = page_progress(read, "products", progress, checkpoint);
    CatalogRecords products = as_records(
        paged_nodes(read, MEDIA_PRODUCTS_QUERY, "products", MEDIA_PRODUCTS_PAGE_SIZE, checkpoint, pages), operation);
    std::vector<json::object*> wanted;
    for (auto& p : products) {
        // Products whose media did not all fit in the first read; their lists are completed before
        // the index is built.
        if (needs_media(p)) wanted.push_back(&p);
    }
    const auto n = static_cast<std::int64_t>(wanted.size());
    for (std::int64_t i = 0; i < n; ++i) {
        if (checkpoint) checkpoint();
        complete_media(read, *wanted[static_cast<size_t>(i)], checkpoint);
        report(progress, i + 1, std::max<std::int64_t>(n, 1), counted("Çok görselli ürünler: ", i + 1, n));
    }
    MediaSyncResult result;
    // Built only from completed products: an image missing from a partial list would lack that
    // product among its `product_ids`, or be left out altogether.
    result.items = build_media_index(products);
    result.summary.total = static_cast<std::int64_t>(result.items.size());
    result.summary.products = static_cast<std::int64_t>(products.size());
    // Replaces the stored images as a whole, so one that its products no longer use disappears
    // without a separate deletion step.
    store.replace_all("media", result.items, json::object{{"mode", "full"}, {"total", result.summary.total}});
    return result;
}

}  // namespace tessellor
