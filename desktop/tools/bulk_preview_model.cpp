#include "desktop/tools/bulk_preview_model.h"

#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/tree_roles.h"

namespace tessellor {

int BulkPreviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_->size());
}

int BulkPreviewModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMN_COUNT; }

QVariant BulkPreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const BulkPreviewMatch& row = row_at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case SELECT: return is_ticked(index.row()) ? QStringLiteral("☑") : QStringLiteral("☐");
                case RECORD: return qs(row.title);
                case BEFORE: return qs(row.before);
                case AFTER: return qs(row.after);
            }
            return {};
        case Qt::TextAlignmentRole:
            return index.column() == SELECT ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case ROW_ID_ROLE: return QStringLiteral("m%1").arg(index.row());
        default: return {};
    }
}

QVariant BulkPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const KEYS[] = {"bulk.col.select", "bulk.col.record", "bulk.col.before", "bulk.col.after"};
    if (orientation != Qt::Horizontal || section < 0 || section >= COLUMN_COUNT) return {};
    if (role == Qt::DisplayRole) return qs(ui_text(KEYS[section]));
    if (role == Qt::TextAlignmentRole && section == SELECT) return QVariant(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags BulkPreviewModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

void BulkPreviewModel::set_rows(Rows rows, std::set<std::string> ticked) {
    beginResetModel();
    rows_ = rows ? std::move(rows) : std::make_shared<const std::vector<BulkPreviewMatch>>();
    ticked_ = std::move(ticked);
    endResetModel();
    emit ticks_changed();
}

void BulkPreviewModel::toggle(int row) {
    if (row < 0 || row >= rowCount()) return;
    const std::string& id = row_at(row).id;
    if (id.empty()) return;
    if (!ticked_.insert(id).second) ticked_.erase(id);
    emit dataChanged(index(row, SELECT), index(row, SELECT), {Qt::DisplayRole});
    emit ticks_changed();
}

void BulkPreviewModel::tick_all(bool ticked) {
    ticked_.clear();
    if (ticked) {
        for (const auto& row : *rows_) {
            if (!row.id.empty()) ticked_.insert(row.id);
        }
    }
    if (!rows_->empty()) emit dataChanged(index(0, SELECT), index(rowCount() - 1, SELECT), {Qt::DisplayRole});
    emit ticks_changed();
}

std::vector<BulkPreviewMatch> BulkPreviewModel::ticked_rows() const {
    std::vector<BulkPreviewMatch> out;
    for (int r = 0; r < rowCount(); ++r) {
        if (is_ticked(r)) out.push_back(row_at(r));
    }
    return out;
}

}  // namespace tessellor
