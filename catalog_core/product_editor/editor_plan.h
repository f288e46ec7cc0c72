#pragma once
// The editor plan of one product: the editor's fields as a product workbook
// row (reviewed by the same row review as a workbook row), the manual
// collections the product joins and leaves, and the picked category fields,
// as one PendingPlan with the fixed merge keys. Staging it replaces the
// product's staged plan; the parts of that plan the editor does not show
// (metafields staged from a workbook, collection changes while the
// collections were not shown) are carried into it, so nothing staged
// elsewhere is lost silently. Pure functions.

#include "catalog_core/pending/pending_types.h"
#include "catalog_core/product_editor/editor_fields.h"
#include "catalog_core/workbook/localized_rows.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessellor {

// The row of the editor's fields under the product workbook's labels:
// "Product ID", "Ürün Adı", "Marka", "Product Type", "Shopify Kategori"
// (trimmed), "Shopify Kategori ID" (trimmed), "Etiketler", "Açıklama" and
// "SEO Meta Açıklaması" (without their final line end), "SEO Başlığı",
// "URL Tanıtıcısı", "Durum".
LabelledExcelRow product_editor_row(const std::string& product_id, const ProductEditorFields& fields);

// The plan when the row changes nothing: {id, title (stored title, else the
// id), before (the stored product), payload {id}, diff [], source_row}.
PendingPlan empty_editor_plan(const json::object& stored, const LabelledExcelRow& row);

// The manual collections the product is in (as stored) and is to be in (as
// edited); the titles come from the collection choices.
struct ManualCollectionEdit {
    std::vector<std::string> stored_ids;
    std::set<std::string> selected_ids;
    json::array choices;
};

// Adds the manual-collection change (collectionsToJoin, collectionsToLeave,
// each sorted by id, and one "Manuel Koleksiyonlar" entry with every title
// before and after) and the changed category fields (the payload's metafields
// and their entries) to the plan.
void add_collection_changes(PendingPlan& plan, const ManualCollectionEdit& collections);
void add_category_field_changes(PendingPlan& plan, const json::array& category_field_edits);

// The staged plan's parts the editor does not show, carried into the editor
// plan: every staged metafield item and metafield diff entry (merge keys
// "category_metafield:…" and "product_metafield:…") of a field the editor
// has no pick for (a field picked in the editor is the editor's, also when
// it was picked back to its stored value), and, when the editor has not
// shown the product's collections, the staged collection change.
void carry_unshown_staged_parts(PendingPlan& plan, const PendingPlan& staged, bool collections_shown,
                                const json::array& category_field_edits);

}  // namespace tessellor
