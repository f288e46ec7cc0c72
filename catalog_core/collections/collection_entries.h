#pragma once
// Pending collection entries (collection_pending: collection id, or "new:"
// and 16 hex digits for a collection to create -> entry):
//   action       "update" or "create"
//   id           the collection id ("" for a create)
//   temp_id, pending_key   the key of a create (quick add, workbook)
//   source       "screen", "quick", "excel" or "bulk-find-replace"
//   before       the stored record the change was computed against (null for a create)
//   payload      the CollectionInput to send
//   diff         (label, old, new) triples or DiffEntry maps
//   title        the name shown in lists, confirmations and activity rows
//   draft        the record as it will look after the write
//   rules_dirty, image_apply   the editor's flags (screen entries)
//   source_row   the workbook row (workbook entries)
//   _write_keys  slot "collection" -> write key, given by an apply run

#include "catalog_core/base/json_io.h"
#include "catalog_core/collections/collection_form.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessellor {

using PendingCollectionEntry = json::object;

// "new:" and 16 lower-case hex digits from 8 secure random bytes.
std::string new_collection_pending_key();

// The entry the editor stages for its open collection; nothing when the form changes nothing.
std::optional<PendingCollectionEntry> screen_collection_entry(const json::object& base,
                                                              const CollectionFormChanges& changes,
                                                              const std::string& title_field, bool rules_dirty,
                                                              bool image_apply);

// Stores the editor's entry of a collection in the pending map: nothing
// removes the collection's entry; an entry whose payload equals the staged
// one leaves the staged entry as it is (its source, rows and write keys);
// any other replaces it in its place. True when the map changed.
bool stage_screen_collection_entry(json::object& pending, const std::string& id,
                                   std::optional<PendingCollectionEntry> entry);

// One starting rule of an automated quick add, with the labels it was chosen by.
struct QuickAddRule {
    std::string column;
    std::string relation;
    std::string condition;
    std::string column_label;
    std::string relation_label;
};
// The create entry of quick add under key.
PendingCollectionEntry quick_add_collection_entry(const std::string& key, const std::string& title,
                                                  const std::optional<QuickAddRule>& rule);

// The texts of one change row, a (label, old, new) triple or a DiffEntry map.
struct ChangeRowTexts {
    std::string label;
    std::string old_text;
    std::string new_text;
};
std::optional<ChangeRowTexts> change_row_texts(const json::value& row);

// The draft of a pending entry, or nullptr when it has none.
const json::object* pending_entry_draft(const json::object& pending, std::string_view id);
// True when the entry is a create ("create" in any case; a missing action is an update).
bool is_create_entry(const json::object& entry);

}  // namespace tessellor
