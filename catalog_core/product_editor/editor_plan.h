#pragma once
// The editor plan of one product: the editor's fields as a product workbook
// row (reviewed by the same row review as a workbook row), the manual
// collections the product joins and leaves, and the picked category fields,
// as one PendingPlan with the fixed merge keys. Staging it replaces the
// product's staged plan; the parts of that plan the merchant did not change
// in the editor (fields not edited, metafields staged from a workbook,
// collection changes) are kept in it as staged, so nothing staged elsewhere
// is lost silently. Pure functions.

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

// What of the product the merchant changed in the editor since it showed
// the product: the merge keys of the fields edited since they were filled,
// whether the manual collections were shown and then changed, and the
// category-field picks (a picked field is the editor's, also when it was
// picked back to its stored value).
struct EditorChangedParts {
    std::set<std::string> edited_field_keys;
    bool collections_edited = false;
    json::array category_field_edits;
};

// The merge keys of the fields that differ between what the editor was
// filled with and what it holds now ("Ürün Adı", "Marka", "Product Type",
// "Shopify Kategori", "Etiketler", "Açıklama", "SEO Başlığı",
// "SEO Meta Açıklaması", "URL Tanıtıcısı", "Durum").
std::set<std::string> edited_field_keys(const ProductEditorFields& filled, const ProductEditorFields& now);

// Staging from the editor replaces the product's staged plan, so every part
// of that plan the merchant did not change in the editor is kept as it is
// staged: a field not edited since the fill takes the staged value (the
// staged plan may have changed since the editor was filled, by a workbook,
// the cleaner, the tags centre or bulk find and replace) and nothing of it
// when none is staged; the collection change when the collections were not
// changed in the editor (or not shown); every staged metafield of a field
// without a pick. stored: the stored product (the SEO part the plan keeps).
void keep_staged_parts_not_edited(PendingPlan& plan, const PendingPlan& staged, const json::object& stored,
                                  const EditorChangedParts& changed);

}  // namespace tessellor
