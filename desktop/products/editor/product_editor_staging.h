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

// Called once the apply run wrote every part of these products: their
// category-field picks are what the store holds now, so they are dropped.
void _forget_written_product_edits_for_app(ManagerApp& app, const std::vector<std::string>& product_ids);

// Discards every staged product change after the merchant confirms.
void discard_product_changes(ManagerApp& app);

}  // namespace tessellor
