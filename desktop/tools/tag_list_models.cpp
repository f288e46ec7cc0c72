#include "desktop/tools/tag_list_models.h"

#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/normalizers.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/tree_roles.h"

namespace tessellor {
namespace {

QVariant heading(int section, int role, const char* const* keys, int count) {
    if (section < 0 || section >= count || role != Qt::DisplayRole) return {};
    return qs(ui_text(keys[section]));
}

}  // namespace

int TagListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !snapshot_ ? 0 : static_cast<int>(snapshot_->index.sorted.size());
}

int TagListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMN_COUNT; }

const TagEntry& TagListModel::entry_at(int row) const {
    return snapshot_->index.entries[snapshot_->index.sorted[static_cast<std::size_t>(row)]];
}

QVariant TagListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TagEntry& entry = entry_at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return index.column() == TAG ? qs(entry.tag) : QVariant(QString::number(entry.count()));
        case Qt::TextAlignmentRole:
            return index.column() == COUNT ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case ROW_ID_ROLE: return qs(entry.tag);
        default: return {};
    }
}

QVariant TagListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const KEYS[] = {"tags.center.col.tag", "tags.center.col.count"};
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::TextAlignmentRole) {
        return section == COUNT ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return heading(section, role, KEYS, COLUMN_COUNT);
}

Qt::ItemFlags TagListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

void TagListModel::set_snapshot(std::shared_ptr<const TagsSnapshot> snapshot) {
    beginResetModel();
    snapshot_ = std::move(snapshot);
    row_by_tag_.clear();
    for (int r = 0; r < rowCount(); ++r) row_by_tag_.emplace(entry_at(r).tag, r);
    endResetModel();
}

int TagListModel::row_of(const std::string& tag) const {
    const auto found = row_by_tag_.find(tag);
    return found == row_by_tag_.end() ? -1 : found->second;
}

TagListProxy::TagListProxy(TagListModel* model, QObject* parent) : QSortFilterProxyModel(parent), model_(model) {
    setDynamicSortFilter(false);
    setSourceModel(model);
}

void TagListProxy::set_search(const std::string& text) {
    std::string key = normalize_label(text);
    if (key == key_) return;
    key_ = std::move(key);
    invalidateRowsFilter();
}

bool TagListProxy::filterAcceptsRow(int source_row, const QModelIndex&) const {
    return key_.empty() || model_->entry_at(source_row).key.find(key_) != std::string::npos;
}

int TagProductsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(positions_.size());
}

int TagProductsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMN_COUNT; }

const TagsProductRow& TagProductsModel::row_at(int row) const {
    return snapshot_->rows[positions_[static_cast<std::size_t>(row)]];
}

QVariant TagProductsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TagsProductRow& row = row_at(index.row());
    if (role == Qt::DisplayRole) return qs(index.column() == PRODUCT ? row.title : row.tags_text);
    if (role == ROW_ID_ROLE) return qs(row.id);
    return {};
}

QVariant TagProductsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const KEYS[] = {"tags.center.col.product", "tags.center.col.product_tags"};
    return orientation == Qt::Horizontal ? heading(section, role, KEYS, COLUMN_COUNT) : QVariant();
}

Qt::ItemFlags TagProductsModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

void TagProductsModel::set_products(std::shared_ptr<const TagsSnapshot> snapshot, std::vector<std::size_t> positions) {
    beginResetModel();
    snapshot_ = std::move(snapshot);
    positions_ = snapshot_ ? std::move(positions) : std::vector<std::size_t>{};
    endResetModel();
}

}  // namespace tessellor
