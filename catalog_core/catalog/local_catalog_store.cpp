/*
 * Keeps one shop's catalog records as JSON text in a SQLite table keyed by shop, kind and entity
 * id, and a second table that notes when each kind was last synchronised. The constructor
 * normalises the shop name and brings the file to the current schema, which the other methods rely
 * on. Methods that take a kind check it first, and each operation then opens its own connection,
 * so the object itself shares only the path and the shop name. Changes go through one write
 * transaction per call, using the row helpers at the top, which expect the caller to hold that
 * transaction. Reads hand the stored payloads to a parallel parser, or return just ids and stamps.
 */
#include "catalog_core/catalog/local_catalog_store.h"

#include "catalog_core/platform/platform.h"
#include "catalog_core/text/ascii_text.h"
#include "catalog_core/base/time_stamps.h"

#include "catalog_core/catalog/record_parsing.h"
#include "catalog_core/catalog/sqlite_db.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"

#include <algorithm>
#include <ctime>
#include <mutex>
#include <unordered_set>

namespace tessellor {
namespace {

// The primary keys here are the conflict targets of the upserts below, so the two must change
// together. IF NOT EXISTS leaves a table that is already there as it is: a column added to this
// text alone would not reach existing files.
constexpr const char* SCHEMA_SQL = R"sql(
CREATE TABLE IF NOT EXISTS catalog_cache (
    shop TEXT NOT NULL,
    kind TEXT NOT NULL,
    entity_id TEXT NOT NULL,
    updated_at TEXT NOT NULL DEFAULT '',
    payload_json TEXT NOT NULL,
    cached_at TEXT NOT NULL,
    PRIMARY KEY (shop, kind, entity_id)
);
CREATE INDEX IF NOT EXISTS idx_catalog_cache_shop_kind ON catalog_cache (shop, kind);
CREATE TABLE IF NOT EXISTS sync_state (
    shop TEXT NOT NULL,
    kind TEXT NOT NULL,
    last_synced_at TEXT NOT NULL,
    item_count INTEGER NOT NULL DEFAULT 0,
    extra_json TEXT NOT NULL DEFAULT '{}',
    PRIMARY KEY (shop, kind)
);
)sql";

// Gives every spelling of a shop the same key, so " My-Shop " and "my-shop" reach the same rows.
// Besides the space it strips the characters from tab to carriage return.
std::string trim_lower(std::string_view text) {
    auto is_space = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && is_space(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && is_space(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    std::string out(text);
    return ascii_lower(out);
}

// Text made only of whitespace comes back empty, which the callers below treat as a record without
// an id.
std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

// The file name as UTF-8 text for a message, on every system.
std::string path_text(const std::filesystem::path& path) {
    // u8string() yields char8_t, which std::string does not accept directly, so the bytes are
    // copied one by one.
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

// One connection per operation: WAL, synchronous NORMAL, foreign keys on.
// A file that is not a database fails here, before anything is written.
class CacheConnection : public sqlite::Connection {
public:
    explicit CacheConnection(const std::filesystem::path& path) : Connection(path, CATALOG_BUSY_TIMEOUT_MS) {
        try {
            // The journal mode is stored in the database file, but the next two settings belong to
            // the connection and have to be repeated at every opening.
            exec("PRAGMA journal_mode=WAL");
            exec("PRAGMA synchronous=NORMAL");
            exec("PRAGMA foreign_keys=ON");
        } catch (const sqlite::SqliteError& e) {
            // Only these two codes mean that the file content is unusable. Any other error, such
            // as a lock that outlasts the busy timeout, is passed on unchanged with its own type
            // and code.
            if (e.code() == SQLITE_NOTADB || e.code() == SQLITE_CORRUPT) {
                throw CatalogCacheError(
                    ui_text("catalog_cache.not_a_database", {{"path", path_text(path)}, {"error", e.what()}}));
            }
            throw;
        }
    }
};

// Upserts each record with an id; the last record of a repeated id wins.
void write_rows(sqlite::Connection& db, const std::string& shop, std::string_view kind,
                const CatalogRecords& records, const std::string& stamp) {
    // Prepared once and bound again for each record. Outside a transaction every row would be
    // committed separately, and a failure halfway would leave part of the list written.
    auto insert = db.prepare(
        "INSERT INTO catalog_cache (shop, kind, entity_id, updated_at, payload_json, cached_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
        "ON CONFLICT (shop, kind, entity_id) DO UPDATE SET "
        "updated_at = excluded.updated_at, payload_json = excluded.payload_json, cached_at = excluded.cached_at");
    for (const auto& record : records) {
        const std::string id = trimmed(json::get_string(record, "id"));
        if (id.empty()) continue;
        const std::string updated = json::get_string(record, "updatedAt");
        const std::string payload = json::dump_compact(record);
        insert.bind(1, shop).bind(2, kind).bind(3, id).bind(4, updated).bind(5, payload).bind(6, stamp);
        insert.run();
    }
}

// Keeps a single row per shop and kind: a later call overwrites time, count and extra instead of
// adding history.
void write_sync_state(sqlite::Connection& db, const std::string& shop, std::string_view kind, std::int64_t count,
                      const json::object& extra, const std::string& stamp) {
    const std::string extra_json = json::dump_compact(extra);
    db.prepare(
          "INSERT INTO sync_state (shop, kind, last_synced_at, item_count, extra_json) VALUES (?1, ?2, ?3, ?4, ?5) "
          "ON CONFLICT (shop, kind) DO UPDATE SET last_synced_at = excluded.last_synced_at, "
          "item_count = excluded.item_count, extra_json = excluded.extra_json")
        .bind(1, shop)
        .bind(2, kind)
        .bind(3, stamp)
        .bind(4, count)
        .bind(5, extra_json)
        .run();
}

std::int64_t delete_rows(sqlite::Connection& db, const std::string& shop, std::string_view kind,
                         const std::vector<std::string>& ids) {
    auto del = db.prepare("DELETE FROM catalog_cache WHERE shop = ?1 AND kind = ?2 AND entity_id = ?3");
    std::int64_t deleted = 0;
    for (const auto& id : ids) {
        del.bind(1, shop).bind(2, kind).bind(3, id);
        del.run();
        // Adds the rows removed by the statement just run. An id that is not cached adds 0 and a
        // repeated one counts once, so {"a", "a", "x"} with only "a" stored returns 1.
        deleted += db.changes();
    }
    return deleted;
}

// Deletes the kind's rows whose id is not among the present ones (empty ids ignored).
std::int64_t delete_rows_missing(sqlite::Connection& db, const std::string& shop, std::string_view kind,
                                 const std::vector<std::string>& present_ids) {
    // Ids are compared byte for byte with the stored ones. With a, b and c cached and a, c and d
    // present, only b is deleted and the result is 1; d is not added. An empty list removes every
    // row of the kind.
    std::unordered_set<std::string> present;
    for (const auto& id : present_ids) {
        if (!id.empty()) present.insert(id);
    }
    // The ids are collected first and deleted after the SELECT has gone out of scope, so the table
    // is not changed under a running read.
    std::vector<std::string> gone;
    {
        auto select = db.prepare("SELECT entity_id FROM catalog_cache WHERE shop = ?1 AND kind = ?2");
        select.bind(1, shop).bind(2, kind);
        while (select.step()) {
            std::string id(select.column_text(0));
            if (!present.count(id)) gone.push_back(std::move(id));
        }
    }
    return delete_rows(db, shop, kind, gone);
}

// Uses the same trimmed id test as write_rows, so both agree on which records count.
bool any_record_with_id(const CatalogRecords& records) {
    return std::any_of(records.begin(), records.end(),
                       [](const json::object& r) { return !trimmed(json::get_string(r, "id")).empty(); });
}

}  // namespace

LocalCatalogStore::LocalCatalogStore(std::filesystem::path path, std::string_view shop)
    : path_(std::move(path)), shop_(trim_lower(shop)) {
    // Checked before anything touches the disk, so a blank shop name creates neither directory nor
    // file.
    if (shop_.empty()) throw std::invalid_argument("shop is required");
    if (path_.has_parent_path()) platform::create_private_directories(path_.parent_path());
    // Made readable only by the user before SQLite opens it; its -wal and
    // -shm companions take the database file's mode.
    platform::create_private_file(path_);
    _initialize();
}

// The match is exact, with no trimming or change of case. The view returned is that of the
// VALID_KINDS entry, not the caller's argument.
std::string_view LocalCatalogStore::_kind(std::string_view kind) {
    for (auto valid : VALID_KINDS) {
        if (valid == kind) return valid;
    }
    throw std::invalid_argument("unsupported cache kind: " + std::string(kind));
}

// Writers call this once per operation, so all rows of one write and its sync state carry the same
// time.
std::string LocalCatalogStore::_stamp() { return utc_iso_now(); }

void LocalCatalogStore::_initialize() const {
    CacheConnection db(path_);
    const std::int64_t version = db.scalar_int("PRAGMA user_version");
    // A file with a higher version is refused rather than written with an older idea of its
    // tables. A new file reports 0 and goes on to the schema below.
    if (version > SCHEMA_VERSION) {
        throw CatalogCacheError(ui_text("catalog_cache.newer_schema", {{"path", path_text(path_)},
                                                                       {"version", std::to_string(version)},
                                                                       {"supported", std::to_string(SCHEMA_VERSION)}}));
    }
    // The version is set in the transaction that creates the schema, so a
    // current file needs no write lock here (a long sync may hold it).
    if (version == SCHEMA_VERSION) return;
    // Two processes may both have read the old version before one gets the lock; the second then
    // repeats the statements, which IF NOT EXISTS makes harmless.
    sqlite::WriteTransaction tx(db);
    db.exec(SCHEMA_SQL);
    // This literal has to equal SCHEMA_VERSION. If the constant were raised alone, every
    // construction would find a lower version, take the write lock and run the schema again.
    db.exec("PRAGMA user_version = 1");
    tx.commit();
}

// Rows are read in byte order of their ids, as text: "10" comes before "9".
ParsedRows LocalCatalogStore::parse_rows(std::string_view kind, ParallelRowParser::Storage storage) const {
    kind = _kind(kind);
    CacheConnection db(path_);
    auto select = db.prepare(
        "SELECT payload_json FROM catalog_cache WHERE shop = ?1 AND kind = ?2 ORDER BY entity_id COLLATE BINARY");
    select.bind(1, shop_).bind(2, kind);
    // This thread reads; the rows are parsed on workers meanwhile.
    ParallelRowParser parser(storage);
    while (select.step()) parser.add(select.column_text(0));
    return parser.finish();
}

CatalogRecords LocalCatalogStore::load(std::string_view kind) const {
    return parse_rows(kind, ParallelRowParser::Storage::heap).records;
}

// With arena storage the result is taken from placed and arenas instead of records. Both move into
// the same snapshot, so they stay together for as long as the list is shared.
RecordList LocalCatalogStore::load_shared(std::string_view kind) const {
    ParsedRows rows = parse_rows(kind, ParallelRowParser::Storage::arenas);
    auto snapshot = std::make_unique<RecordSnapshot>();
    snapshot->placed = std::move(rows.placed);
    snapshot->arenas = std::move(rows.arenas);
    return share_snapshot(std::move(snapshot));
}

// Reads no payload, so nothing is parsed; a kind without rows gives an empty map.
CatalogVersions LocalCatalogStore::versions(std::string_view kind) const {
    kind = _kind(kind);
    CacheConnection db(path_);
    auto select = db.prepare("SELECT entity_id, updated_at FROM catalog_cache WHERE shop = ?1 AND kind = ?2");
    select.bind(1, shop_).bind(2, kind);
    CatalogVersions out;
    while (select.step()) out[std::string(select.column_text(0))] = std::string(select.column_text(1));
    return out;
}

void LocalCatalogStore::upsert_many(std::string_view kind, const CatalogRecords& records) const {
    kind = _kind(kind);
    const std::string stamp = _stamp();
    // Returns before a connection is opened, so a list with nothing to store takes no lock. The
    // kind has been checked by then, so an unsupported one throws even for an empty list.
    if (!any_record_with_id(records)) return;
    CacheConnection db(path_);
    sqlite::WriteTransaction tx(db);
    write_rows(db, shop_, kind, records, stamp);
    tx.commit();
}

void LocalCatalogStore::replace_all(std::string_view kind, const CatalogRecords& records,
                                    const json::object& extra) const {
    kind = _kind(kind);
    const std::string stamp = _stamp();
    CacheConnection db(path_);
    // The deletion, the new rows and the sync state share this transaction, so another connection
    // sees either the old set or the new one, not the emptied kind in between.
    sqlite::WriteTransaction tx(db);
    db.prepare("DELETE FROM catalog_cache WHERE shop = ?1 AND kind = ?2").bind(1, shop_).bind(2, kind).run();
    write_rows(db, shop_, kind, records, stamp);
    write_sync_state(db, shop_, kind, static_cast<std::int64_t>(records.size()), extra, stamp);
    tx.commit();
}

// Changes only the cached rows; the count in the kind's sync state stays as last written.
std::int64_t LocalCatalogStore::delete_missing(std::string_view kind,
                                               const std::vector<std::string>& present_ids) const {
    kind = _kind(kind);
    CacheConnection db(path_);
    sqlite::WriteTransaction tx(db);
    const std::int64_t deleted = delete_rows_missing(db, shop_, kind, present_ids);
    tx.commit();
    return deleted;
}

KindCounts LocalCatalogStore::apply_incremental(std::string_view kind, const CatalogRecords& records,
                                                const std::vector<std::string>& present_ids,
                                                const std::function<json::object(const KindCounts&)>& extra_for) const {
    kind = _kind(kind);
    const std::string stamp = _stamp();
    CacheConnection db(path_);
    sqlite::WriteTransaction tx(db);
    // Upserts come before the deletion, so a record whose id is not in present_ids is removed
    // again in the same call. With a, b and c cached, records b and d, and a, b and d present, c
    // goes: deleted is 1 and total is 3.
    write_rows(db, shop_, kind, records, stamp);
    KindCounts counts;
    counts.deleted = delete_rows_missing(db, shop_, kind, present_ids);
    {
        auto count = db.prepare("SELECT count(*) FROM catalog_cache WHERE shop = ?1 AND kind = ?2");
        count.bind(1, shop_).bind(2, kind);
        counts.total = count.step() ? count.column_int(0) : 0;
    }
    // extra_for runs while the write transaction is open, after the counts are final. It must not
    // write to the same database through another connection, which would wait for this lock; if it
    // throws, the commit is not reached.
    write_sync_state(db, shop_, kind, counts.total, extra_for ? extra_for(counts) : json::object{}, stamp);
    tx.commit();
    return counts;
}

std::int64_t LocalCatalogStore::delete_ids(std::string_view kind, const std::vector<std::string>& ids) const {
    kind = _kind(kind);
    std::vector<std::string> wanted;
    for (const auto& id : ids) {
        if (!id.empty()) wanted.push_back(id);
    }
    // Without a usable id the file is not opened at all.
    if (wanted.empty()) return 0;
    CacheConnection db(path_);
    sqlite::WriteTransaction tx(db);
    const std::int64_t deleted = delete_rows(db, shop_, kind, wanted);
    tx.commit();
    return deleted;
}

// Stores item_count as given, without comparing it with the cached rows.
void LocalCatalogStore::set_sync_state(std::string_view kind, std::int64_t item_count,
                                       const json::object& extra) const {
    kind = _kind(kind);
    const std::string stamp = _stamp();
    CacheConnection db(path_);
    sqlite::WriteTransaction tx(db);
    write_sync_state(db, shop_, kind, item_count, extra, stamp);
    tx.commit();
}

json::object LocalCatalogStore::sync_state(std::string_view kind) const {
    kind = _kind(kind);
    CacheConnection db(path_);
    auto select =
        db.prepare("SELECT last_synced_at, item_count, extra_json FROM sync_state WHERE shop = ?1 AND kind = ?2");
    select.bind(1, shop_).bind(2, kind);
    json::object out;
    // A kind with no sync state gives an empty object, which tells it apart from one synchronised
    // with 0 items.
    if (!select.step()) return out;
    out["last_synced_at"] = select.column_text(0);
    out["item_count"] = select.column_is_null(1) ? 0 : select.column_int(1);
    auto extra = json::parse(select.column_text(2));
    // Extra text that does not parse, or parses to something other than an object, becomes an
    // empty object, so callers can rely on the type.
    out["extra"] = (extra && extra->is_object()) ? std::move(extra->get_object()) : json::object{};
    return out;
}

// Empties both tables together, so no kind keeps a sync state whose rows are gone. Rows of other
// shops in the same file stay.
void LocalCatalogStore::clear_shop() const {
    CacheConnection db(path_);
    sqlite::WriteTransaction tx(db);
    db.prepare("DELETE FROM catalog_cache WHERE shop = ?1").bind(1, shop_).run();
    db.prepare("DELETE FROM sync_state WHERE shop = ?1").bind(1, shop_).run();
    tx.commit();
}

}  // namespace tessellor
