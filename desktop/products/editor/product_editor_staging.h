#pragma once
// What the product editor stages: the picks of category fields, the editor
// plan of the selected product (fields, category, category fields, manual
// collections) with its preview and staging, the variant editor's changes
// and the attached image, and discarding every staged product change.
// Window thread only.

#include "catalog_core/pending/pending_types.h"

#include <optional>
#include <string>
#include <vector>

namespace tessellor {

class ManagerApp;

// The choice dialog of the selected category field; stores the pick as the
// product's CategoryFieldEdit and redraws the list.
void _edit_selected_category_metafield_for_app(ManagerApp& app);

// The image dialog of the selected variant: sets the image to attach (or
// clears it); nothing is staged.
void _choose_variant_media_for_app(ManagerApp& app);
// Stages the selected variant's change into the product's plan, or
// withdraws it when the variant editor shows the stored values again.
void _stage_selected_variant_for_app(ManagerApp& app);

// The editor plan of the selected product: its fields reviewed as a
// workbook row, the manual collections (once the product's collections were
// shown), the changed category fields, and the staged parts the editor does
// not show; nothing when it changes nothing. ShopifyError for no selection,
// a product that is not stored, or input the review refuses.
std::optional<PendingPlan> _current_product_editor_plan(ManagerApp& app);
// The window listing the editor plan's changes ("DEĞİŞİKLİKLERİ ÖNİZLE").
void preview_current_product_changes(ManagerApp& app);
// Stages the editor plan in place of the product's staged change, with its
// staged variant changes ("DEĞİŞİKLİĞİ HAZIRLA").
void stage_current_product(ManagerApp& app);

// Called at the end of a product apply run: the products whose own update
// was written hold what their category-field picks chose, so the picks are
// dropped (a later plan would stage the same write against a stale current
// value); when the shown product was in the run, its detail is read again.
void _after_product_apply_run_for_app(ManagerApp& app, const std::vector<std::string>& product_written_ids,
                                      const std::vector<std::string>& run_ids);

// Discards every staged product change after the merchant confirms.
void discard_product_changes(ManagerApp& app);

}  // namespace tessellor
