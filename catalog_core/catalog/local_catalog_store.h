#pragma once
// The per-user SQLite cache of the catalog read from Shopify. One file serves
// every tenant; a store object works on one tenant namespace, written into
// the `shop` column of every row. It keeps no connection between operations:
// each operation opens its own, works in one transaction and closes it.

#include "catalog_core/base/json_io.h"
#include "catalog_core/catalog/record_parsing.h"
#include "catalog_core/catalog_view/record_lists.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessellor {

// A cache file this program cannot use as it is (not a database, or written
// by a newer program). The file is left untouched.
class CatalogCacheError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int SCHEMA_VERSION = 1;
inline constexpr int CATALOG_BUSY_TIMEOUT_MS = 20000;
// The five kinds of cached record.
inline constexpr std::string_view VALID_KINDS[] = {"products", "collections", "media", "seo_products",
                                                   "cleaner_products"};

using CatalogRecords = std::vector<json::object>;
// entity_id -> updated_at
using CatalogVersions = std::unordered_map<std::string, std::string>;

// The rows an incremental synchronisation removed and those the kind holds after it.
struct KindCounts {
    std::int64_t deleted = 0;
    std::int64_t total = 0;
};

class LocalCatalogStore {
public:
    // Creates the folder and the schema when missing; refuses an empty namespace.
    LocalCatalogStore(std::filesystem::path path, std::string_view shop);

    const std::filesystem::path& path() const { return path_; }
    const std::string& shop() const { return shop_; }

    // Cached records of the kind in byte order of their ids; damaged rows
    // skipped. A large kind is parsed on several threads.
    CatalogRecords load(std::string_view kind) const;
    // The same records as an immutable shared list, parsed into arenas (a
    // few large blocks per thousand records instead of an allocation per
    // value) and freed together on the freeing thread.
    RecordList load_shared(std::string_view kind) const;
    CatalogVersions versions(std::string_view kind) const;
    void upsert_many(std::string_view kind, const CatalogRecords& records) const;
    // The kind's rows become exactly these records and its sync state is set,
    // all in one transaction: no reader ever sees the kind half-replaced.
    void replace_all(std::string_view kind, const CatalogRecords& records, const json::object& extra = {}) const;
    // Deletes cached rows whose id is not among present_ids; their number.
    std::int64_t delete_missing(std::string_view kind, const std::vector<std::string>& present_ids) const;
    std::int64_t delete_ids(std::string_view kind, const std::vector<std::string>& ids) const;
    void set_sync_state(std::string_view kind, std::int64_t item_count, const json::object& extra = {}) const;
    // The writes of an incremental synchronisation, all in one transaction:
    // the records upserted, the rows whose id is not among present_ids
    // deleted, and the sync state set to the kind's row count with the extra
    // that extra_for gives for the counts. A failure anywhere leaves the
    // kind and its sync state as they were.
    KindCounts apply_incremental(std::string_view kind, const CatalogRecords& records,
                                 const std::vector<std::string>& present_ids,
                                 const std::function<json::object(const KindCounts&)>& extra_for) const;
    // `last_synced_at`, `item_count`, `extra`; empty when never synchronised.
    json::object sync_state(std::string_view kind) const;
    void clear_shop() const;

    // Refuses a kind outside VALID_KINDS.
    static std::string_view _kind(std::string_view kind);
    // Current UTC time to the second, e.g. 2026-05-01T09:30:00+00:00.
    static std::string _stamp();

private:
    void _initialize() const;
    ParsedRows parse_rows(std::string_view kind, ParallelRowParser::Storage storage) const;

    std::filesystem::path path_;
    std::string shop_;
};

}  // namespace tessellor
