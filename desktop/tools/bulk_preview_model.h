#pragma once
// The preview list of bulk find and replace over the shared prepared-list
// model: one row per record the replacement changes, made on the preview's
// worker, with a tick per row kept by record id.

#include "catalog_core/bulk/bulk_preview.h"
#include "desktop/lists/prepared_list_model.h"

#include <QObject>

#include <string>
#include <vector>

namespace tessellor {

struct BulkPreviewRow {
    // The record id; a record without one gets "m" and its preview index
    // (such a row stages nothing).
    std::string id;
    BulkPreviewMatch match;
    friend bool operator==(const BulkPreviewRow& a, const BulkPreviewRow& b) {
        return a.id == b.id && a.match.title == b.match.title && a.match.before == b.match.before &&
               a.match.after == b.match.after && a.match.payload == b.match.payload;
    }
};

using BulkPreviewModel = PreparedListModel<BulkPreviewRow>;

// Columns: tick, record, before, after.
BulkPreviewModel* make_bulk_preview_model(QObject* parent);
// The rows of a preview, ready for the model (any thread).
PreparedRows<BulkPreviewRow> prepare_bulk_preview_rows(std::vector<BulkPreviewMatch> matches);

}  // namespace tessellor
