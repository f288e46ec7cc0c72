#pragma once
// A product's editor detail as the editor shows it: the stored detail with
// the staged variant changes of the product's plan laid over it, and the
// collections of the detail split into the manual ones the merchant edits
// and the automatic ones Shopify's rules decide. Pure functions over
// records, callable on any thread.

#include "catalog_core/pending/pending_types.h"
#include "catalog_core/product_editor/product_editor_reads.h"

#include <string>
#include <vector>

namespace tessellor {

// A deep copy of the detail with each staged variant change of the plan
// (`variant_updates`) whose id is a variant of the detail laid over that
// variant: barcode, price and compareAtPrice as staged (a null stays null),
// the SKU of `inventoryItem`, the option values by option name (new names
// after the existing ones), and a staged image (`mediaId`) appended to the
// variant's images when it has no image of that id. Without a plan, a copy.
ProductEditorDetail effective_product_detail(const ProductEditorDetail& detail, const PendingPlan* plan);

// True for an automatic collection: one with a `ruleSet`.
bool collection_is_automatic(const json::object& collection);

// The ids of the detail's manual collections, in the detail's order.
std::vector<std::string> stored_manual_collection_ids(const ProductEditorDetail& detail);

// The manual collections the product is to be in: the stored ones plus the
// payload's `collectionsToJoin`, minus its `collectionsToLeave`; without
// repeats, in that order.
std::vector<std::string> manual_collection_selection(const ProductEditorDetail& detail, const json::object& payload);

// One row of the automatic-collection list: key "smart_" and the
// collection's position in the detail's collection list, the title (else
// the id) and the collection id.
struct SmartCollectionRow {
    std::string key;
    std::string title;
    std::string collection_id;
    bool operator==(const SmartCollectionRow&) const = default;
};
std::vector<SmartCollectionRow> smart_collection_rows(const ProductEditorDetail& detail);

// The manual choices among the store's collections: those with an id and
// without a `ruleSet`, in the choices' order.
json::array manual_collection_choices(const json::array& choices);

// One row of the manual-collection list.
struct ManualCollectionRow {
    std::string collection_id;
    std::string title;  // the choice's title, else the id
    bool operator==(const ManualCollectionRow&) const = default;
};
// The selected ids ordered by the matching key (normalize_label) of their
// title among the manual choices, or of the id when it is none of them.
std::vector<ManualCollectionRow> manual_collection_rows(const std::vector<std::string>& selected_ids,
                                                        const json::array& choices);

// The title of a collection id among the choices; the id itself when none has it.
std::string collection_choice_title(const json::array& choices, const std::string& collection_id);

}  // namespace tessellor
