/*
 * Defines the preview's column table and turns matches into rows for it. The model and the row
 * preparation both read the one static table, so prepared cells and shown columns stay in the same
 * order. Adding a column there changes both at once.
 */
#include "desktop/tools/bulk_preview_model.h"

#include "desktop/shell/qt_text.h"

namespace tessellor {
namespace {

constexpr Qt::Alignment LEFT = Qt::AlignLeft | Qt::AlignVCenter;

const BulkPreviewModel::Columns& preview_columns() {
    using Row = BulkPreviewRow;
    static const BulkPreviewModel::Columns columns = {
        {{"pick", "bulk.col.select", 64, Qt::AlignCenter, false, true}, nullptr, nullptr, nullptr},
        {{"record", "bulk.col.record", 260, LEFT}, [](const Row& r) { return qs(r.match.title); }, nullptr, nullptr},
        {{"before", "bulk.col.before", 400, LEFT}, [](const Row& r) { return qs(r.match.before); }, nullptr, nullptr},
        {{"after", "bulk.col.after", 400, LEFT}, [](const Row& r) { return qs(r.match.after); }, nullptr, nullptr},
    };
    return columns;
}

}  // namespace

BulkPreviewModel* make_bulk_preview_model(QObject* parent) {
    return new BulkPreviewModel(preview_columns(), nullptr, parent);
}

PreparedRows<BulkPreviewRow> prepare_bulk_preview_rows(std::vector<BulkPreviewMatch> matches) {
    std::vector<std::shared_ptr<const BulkPreviewRow>> rows;
    rows.reserve(matches.size());
    for (std::size_t i = 0; i < matches.size(); ++i) {
        // The made-up id goes into the row's own id, while match.id stays empty; the tick code
        // tests match.id to recognise such a row. The match at position 3 gets "m3".
        std::string id = matches[i].id.empty() ? "m" + std::to_string(i) : matches[i].id;
        rows.push_back(std::make_shared<const BulkPreviewRow>(BulkPreviewRow{std::move(id), std::move(matches[i])}));
    }
    return BulkPreviewModel::prepare(std::move(rows), preview_columns());
}

}  // namespace tessellor
