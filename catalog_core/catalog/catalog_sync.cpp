#include "catalog_core/catalog/catalog_sync.h"

#include "catalog_core/catalog/read_documents.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/i18n/ui_text.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace tessellor {
namespace {

// How one kind is read; completion fills nested lists of one record.
struct KindSpec {
    const char* kind;
    const char* full_document;
    const char* root_field;  // "products" or "collections"
    int full_page_size;
    const char* index_document;
    const char* detail_document;
    const char* detail_root;      // "product" or "collection"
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

json::object nodes_object(std::vector<json::value> nodes) {
    json::array list;
    list.reserve(nodes.size());
    for (auto& n : nodes) list.push_back(std::move(n));
    return json::object{{"nodes", std::move(list)}};
}

// seo_products: the media of a record with more media than image nodes.
bool needs_media(const json::object& record) {
    return record_count_of(record, "mediaCount") > static_cast<std::int64_t>(product_media_images(record).size());
}

void complete_media(const ShopifyRead& read, json::object& record, const SyncCheckpoint& checkpoint) {
    record["media"] = nodes_object(get_product_media(read, json::get_string(record, "id"), checkpoint));
}

void complete_seo_all(const ShopifyRead& read, CatalogRecords& records, const SyncProgress& progress,
                      const SyncCheckpoint& checkpoint) {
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

bool has_large_variants(const json::object& record) {
    return record_count_of(record, "variantsCount") > static_cast<std::int64_t>(nested_nodes(record, "variants").size());
}

void complete_cleaner_one(const ShopifyRead& read, json::object& record, const SyncProgress& progress,
                          const SyncCheckpoint& checkpoint) {
    CatalogRecords one{std::move(record)};
    _hydrate_cleaner_large_variants(read, one, progress, checkpoint);
    record = std::move(one.front());
}

const KindSpec PRODUCTS_SPEC{"products", PRODUCTS_QUERY, "products", PRODUCTS_PAGE_SIZE, PRODUCT_SYNC_INDEX_QUERY,
                             PRODUCT_DETAIL_QUERY, "product", "Değişen ürünler: ",
                             " ürün yerel veritabanına kaydedildi", nullptr, nullptr};
const KindSpec COLLECTIONS_SPEC{"collections", COLLECTIONS_QUERY, "collections", COLLECTIONS_PAGE_SIZE,
                                COLLECTION_SYNC_INDEX_QUERY, COLLECTION_DETAIL_QUERY, "collection",
                                "Değişen koleksiyonlar: ", " koleksiyon yerel veritabanına kaydedildi", nullptr,
                                nullptr};
const KindSpec SEO_SPEC{"seo_products", SEO_PRODUCTS_QUERY, "products", SEO_PRODUCTS_PAGE_SIZE,
                        PRODUCT_SYNC_INDEX_QUERY, SEO_PRODUCT_DETAIL_QUERY, "product",
                        "SEO için değişen ürünler: ", nullptr, complete_seo_all, complete_seo_one};
const KindSpec CLEANER_SPEC{"cleaner_products", CLEANER_PRODUCTS_QUERY, "products", CLEANER_PRODUCTS_PAGE_SIZE,
                            PRODUCT_SYNC_INDEX_QUERY, CLEANER_PRODUCT_DETAIL_QUERY, "product", "Değişen ürünler: ",
                            " ürün temizleme analizi için kaydedildi",
                            [](const ShopifyRead& read, CatalogRecords& records, const SyncProgress& progress,
                               const SyncCheckpoint& checkpoint) {
                                _hydrate_cleaner_large_variants(read, records, progress, checkpoint);
                            },
                            complete_cleaner_one};

SyncResult full_read(const KindSpec& kind_def, const ShopifyRead& read, const LocalCatalogStore& store,
                     const SyncProgress& progress, const SyncCheckpoint& checkpoint) {
    const std::string operation = document_operation_name(kind_def.full_document);
    CatalogRecords records =
        as_records(paged_nodes(read, kind_def.full_document, kind_def.root_field, kind_def.full_page_size, checkpoint), operation);
    if (kind_def.complete_all) kind_def.complete_all(read, records, progress, checkpoint);
    const auto count = static_cast<std::int64_t>(records.size());
    store.replace_all(kind_def.kind, records,
                      json::object{{"mode", "full"}, {"new", count}, {"changed", 0}, {"deleted", 0}});
    if (kind_def.saved_suffix) report(progress, count, count, std::to_string(count) + kind_def.saved_suffix);
    return {std::move(records), SyncStats{"full", count, 0, 0, count}};
}

// cleaner_products: cached records that miss variants or the keys the cleaner needs.
std::vector<std::string> incomplete_cleaner_ids(const LocalCatalogStore& store) {
    std::vector<std::string> out;
    for (const auto& record : store.load("cleaner_products")) {
        if (has_large_variants(record) || !json::find(record, "mediaCount") || !json::find(record, "handle")) {
            out.push_back(json::get_string(record, "id"));
        }
    }
    return out;
}

SyncResult incremental_read(const KindSpec& kind_def, const ShopifyRead& read, const LocalCatalogStore& store,
                            const CatalogVersions& cached, const SyncProgress& progress,
                            const SyncCheckpoint& checkpoint) {
    const std::string index_operation = document_operation_name(kind_def.index_document);
    // Remote index: id -> stamp; ids keep their first position, the last stamp wins.
    std::vector<std::string> remote_ids;
    std::unordered_map<std::string, std::string> remote;
    for (const auto& node : paged_nodes(read, kind_def.index_document, kind_def.root_field, SYNC_INDEX_PAGE_SIZE, checkpoint)) {
        const json::object entry = as_record(node, index_operation);
        const std::string id = json::get_string(entry, "id");
        if (id.empty()) continue;
        auto [it, fresh] = remote.insert_or_assign(id, json::get_string(entry, "updatedAt"));
        if (fresh) remote_ids.push_back(id);
    }
    std::vector<std::string> new_ids, changed_ids;
    for (const auto& id : remote_ids) {
        const auto found = cached.find(id);
        if (found == cached.end()) new_ids.push_back(id);
        else if (found->second != remote.at(id)) changed_ids.push_back(id);
    }
    std::vector<std::string> fetch;
    std::unordered_set<std::string> queued;
    auto queue = [&](const std::vector<std::string>& ids) {
        for (const auto& id : ids) {
            if (queued.insert(id).second) fetch.push_back(id);
        }
    };
    queue(new_ids);
    queue(changed_ids);
    if (std::string_view(kind_def.kind) == "cleaner_products") queue(incomplete_cleaner_ids(store));

    const std::string detail_operation = document_operation_name(kind_def.detail_document);
    CatalogRecords fetched;
    const auto n = static_cast<std::int64_t>(fetch.size());
    for (std::int64_t i = 0; i < n; ++i) {
        if (checkpoint) checkpoint();
        const json::object data = read(kind_def.detail_document, json::object{{"id", fetch[static_cast<size_t>(i)]}});
        const auto* node = json::find(data, kind_def.detail_root);
        if (node && !node->is_null()) {
            json::object record = as_record(*node, detail_operation);
            if (kind_def.complete_one) kind_def.complete_one(read, record, progress, checkpoint);
            fetched.push_back(std::move(record));
        }
        report(progress, i + 1, std::max<std::int64_t>(n, 1), counted(kind_def.detail_prefix, i + 1, n));
    }

    store.upsert_many(kind_def.kind, fetched);
    const std::int64_t deleted = store.delete_missing(kind_def.kind, remote_ids);
    CatalogRecords records = store.load(kind_def.kind);
    SyncStats stats{"incremental", static_cast<std::int64_t>(new_ids.size()),
                    static_cast<std::int64_t>(changed_ids.size()), deleted, static_cast<std::int64_t>(records.size())};
    store.set_sync_state(kind_def.kind, stats.total, stats.to_json());
    return {std::move(records), std::move(stats)};
}

ShopifyRead resilient(const ShopifyRead& read, const SyncCheckpoint& checkpoint, const SyncRun* run) {
    return resilient_read(read, checkpoint, run ? run->retry : ReadRetry{});
}

SyncResult sync_kind(const KindSpec& kind_def, const ShopifyRead& plain_read, const LocalCatalogStore& store,
                     const SyncProgress& progress, const SyncCheckpoint& checkpoint, SyncRun* run,
                     bool force_full = false) {
    const ShopifyRead read = resilient(plain_read, checkpoint, run);
    if (force_full) return full_read(kind_def, read, store, progress, checkpoint);
    const CatalogVersions cached = store.versions(kind_def.kind);
    if (cached.empty()) return full_read(kind_def, read, store, progress, checkpoint);
    return incremental_read(kind_def, read, store, cached, progress, checkpoint);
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

SyncResult _sync_cleaner_products_local(const ShopifyRead& read, const LocalCatalogStore& store,
                                        const SyncProgress& progress, const SyncCheckpoint& checkpoint, SyncRun* run) {
    return sync_kind(CLEANER_SPEC, read, store, progress, checkpoint, run);
}

CatalogRecords& _hydrate_cleaner_large_variants(const ShopifyRead& read, CatalogRecords& records,
                                                const SyncProgress& progress, const SyncCheckpoint& checkpoint) {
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

MediaSyncResult _sync_media_local(const ShopifyRead& plain_read, const LocalCatalogStore& store,
                                  const SyncProgress& progress, const SyncCheckpoint& checkpoint, SyncRun* run) {
    const ShopifyRead read = resilient(plain_read, checkpoint, run);
    const std::string operation = document_operation_name(MEDIA_PRODUCTS_QUERY);
    CatalogRecords products =
        as_records(paged_nodes(read, MEDIA_PRODUCTS_QUERY, "products", MEDIA_PRODUCTS_PAGE_SIZE, checkpoint), operation);
    std::vector<json::object*> wanted;
    for (auto& p : products) {
        if (needs_media(p)) wanted.push_back(&p);
    }
    const auto n = static_cast<std::int64_t>(wanted.size());
    for (std::int64_t i = 0; i < n; ++i) {
        if (checkpoint) checkpoint();
        complete_media(read, *wanted[static_cast<size_t>(i)], checkpoint);
        report(progress, i + 1, std::max<std::int64_t>(n, 1), counted("Çok görselli ürünler: ", i + 1, n));
    }
    MediaSyncResult result;
    result.items = build_media_index(products);
    result.summary.total = static_cast<std::int64_t>(result.items.size());
    result.summary.products = static_cast<std::int64_t>(products.size());
    store.replace_all("media", result.items, json::object{{"mode", "full"}, {"total", result.summary.total}});
    return result;
}

}  // namespace tessellor
