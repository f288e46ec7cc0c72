#include "desktop/tools/cleaner_affected_model.h"

#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/tree_roles.h"

#include <array>

namespace tessellor {
namespace {

constexpr std::array<const char*, CleanerAffectedModel::COLUMN_COUNT> HEADINGS = {
    "cleaner.col.record", "cleaner.col.current", "cleaner.col.new"};

}  // namespace

CleanerAffectedModel::CleanerAffectedModel(QObject* parent) : QAbstractTableModel(parent) {}

int CleanerAffectedModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CleanerAffectedModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMN_COUNT; }

QVariant CleanerAffectedModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= COLUMN_COUNT) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            if (index.column() == RECORD) return row.title;
            return index.column() == CURRENT ? row.current : new_value_;
        case ROW_ID_ROLE: return row.id;
        default: return {};
    }
}

QVariant CleanerAffectedModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= COLUMN_COUNT) return {};
    return qs(ui_text(HEADINGS[static_cast<std::size_t>(section)]));
}

void CleanerAffectedModel::set_rows(const std::vector<CleanerAffectedRow>& rows, const std::string& new_value) {
    beginResetModel();
    rows_.clear();
    ids_.clear();
    rows_.reserve(rows.size());
    ids_.reserve(rows.size());
    for (const auto& row : rows) {
        rows_.push_back({qs(row.id), qs(row.title), qs(row.current)});
        ids_.push_back(row.id);
    }
    new_value_ = qs(new_value);
    endResetModel();
}

void CleanerAffectedModel::set_new_value(const std::string& new_value) {
    const QString text = qs(new_value);
    if (text == new_value_) return;
    new_value_ = text;
    if (!rows_.empty()) {
        emit dataChanged(index(0, NEW_VALUE), index(static_cast<int>(rows_.size()) - 1, NEW_VALUE),
                         {Qt::DisplayRole, Qt::ToolTipRole});
    }
}

}  // namespace tessellor
