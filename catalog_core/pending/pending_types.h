#pragma once
// The shapes of a staged change. Every staged change is a JSON map, so that
// backups, workbooks and the write channel take it as it stands:
//
// PendingPlan (one product or one image):
//   id            the record's Shopify id
//   title         display title (a product's title; an image's product titles joined by " | ")
//   payload       the write input: always "id", plus exactly the fields that change
//   diff          list of DiffEntry, one per changed field of the record itself
//   variant_updates  products only: list of VariantUpdate (may be absent)
//   before        copy of the stored record when the plan was first built
//   source_row    the workbook row (label -> cell) of the latest change, when there is one
//   _write_keys   slot -> write key, given by an apply run (absent until then)
//
// DiffEntry: label (as shown), old, new (display texts), excel (the fixed merge
// key of the field, merge_keys.h), key (collection workbook entries only).
//
// VariantUpdate: id (variant id), title (product title, " • ", variant title),
// payload (one ProductVariantsBulkInput: id plus what changes), diff.
//
// A pending map (record id -> plan) is a json::object: it keeps insertion
// order, and replacing the value of a key keeps its place.

#include "catalog_core/base/json_io.h"

#include <string>
#include <string_view>

namespace tessellor {

using PendingPlan = json::object;
using DiffEntry = json::object;
using VariantUpdate = json::object;
using PendingMap = json::object;

// The write slots of a plan: the one write each key guards.
inline constexpr std::string_view WRITE_SLOT_PRODUCT = "product";        // productUpdate
inline constexpr std::string_view WRITE_SLOT_VARIANTS = "variants";      // productVariantsBulkUpdate
inline constexpr std::string_view WRITE_SLOT_MEDIA = "media";            // fileUpdate
inline constexpr std::string_view WRITE_SLOT_COLLECTION = "collection";  // collectionCreate / collectionUpdate

// One changed field. merge_key comes from merge_keys.h (never a translated text);
// an empty merge key leaves "excel" out, so the label identifies the field.
DiffEntry make_diff_entry(std::string_view label, std::string_view old_text, std::string_view new_text,
                          std::string_view merge_key);

// The field a diff entry names for the merge: its "excel" text, else its
// "label"; the first text of a (label, old, new) triple; "" for anything else.
std::string merge_key_of(const json::value& diff_entry);

// True when the payload holds a key besides "id" (the record part has something to write).
bool payload_changes_something(const json::object& plan);

}  // namespace tessellor
