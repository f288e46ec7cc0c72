#pragma once
// The plain parts of the collection apply run: write keys, the plan the worker
// writes from, the confirmation text, the write of one item and the reading
// of its reply, the backup file, the result text, and the write marker the
// read-back after the run takes.

#include "catalog_core/base/json_io.h"
#include "catalog_core/refresh/write_markers.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessellor {

// Gives every pending entry its key of the slot "collection" (one that has a
// key keeps it); the keys live in the entries from then on.
void give_collection_write_keys(json::object& pending);

// Deep copies of the entries in pending order, each with pending_key = its key
// in the map and, for a create without one, temp_id = that key too.
json::array collection_apply_plan(const json::object& pending);

// The confirmation question: the counts (records, change rows, creates), the
// first 8 items with their first 4 change rows (values cut to 80
// characters), the "more" line and the question; in the interface language.
std::string collection_apply_confirmation(const json::array& plan);

// The write of one plan item.
struct CollectionWrite {
    bool create = false;
    const char* document = nullptr;
    std::string root;          // collectionCreate / collectionUpdate
    json::object variables;    // {input: payload}
    std::string key;           // the item's write key
};
CollectionWrite collection_write_of(const json::object& item);

// Why a write's reply data is no success: the root field's user errors
// joined by "; ", or a fixed text when the reply lacks its root field, the
// root is null, or a create returned no collection and no error. Nothing
// when the record was written.
std::optional<std::string> collection_write_failure(const json::object& data, const CollectionWrite& write);

// The backup of a run: {version, created_at, plan}, written to
// collections_pending_<local date>_<local time>.json in folder (a name taken
// by an earlier file gets "_2", "_3", ...; the name is claimed before the
// content is written to a temporary file and renamed over it). The path.
std::filesystem::path write_collection_backup(const std::filesystem::path& folder, const json::array& plan);

// What a run did, handed from its worker to the window thread.
struct CollectionApplyOutcome {
    std::size_t items = 0;
    std::size_t written = 0;
    std::vector<std::string> written_keys;        // pending keys of the written items
    std::vector<std::string> error_lines;         // "{title}: {error}", in item order
    std::vector<std::string> uncertain_creates;   // pending keys of creates sent without a known outcome
    bool cancelled = false;
    std::optional<std::string> run_failure;       // an error that stopped the run itself
    std::filesystem::path backup;
};
// The text of the result box of a run that was not cancelled.
std::string collection_apply_result_text(const CollectionApplyOutcome& outcome);

// The collections an apply run is about to write, for the read-back after it:
// the ids of the update entries (trimmed, each once, in order), and whether a
// create or an entry without id needs the full synchronisation instead.
using CollectionWriteMarker = WriteMarker;
std::optional<CollectionWriteMarker> _capture_collection_marker(const json::object& pending);

}  // namespace tessellor
