/*
 * Presents a flat table over a shared, read-only row vector, with one new value repeated in the
 * last column of every row. Selecting a finding swaps the rows and the value together under a
 * model reset. A changed target replaces just the value and announces that column, so the view
 * keeps its selection.
 */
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

int CleanerAffectedModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : size(); }

int CleanerAffectedModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMN_COUNT; }

QVariant CleanerAffectedModel::data(const QModelIndex& index, int role) const {
    // rowCount() is 0 while no rows are set, so this test also keeps the next line from
    // dereferencing a null rows_.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= COLUMN_COUNT) return {};
    const CleanerAffectedRow& row = (*rows_)[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            if (index.column() == RECORD) return qs(row.title);
            return index.column() == CURRENT ? qs(row.current) : new_value_;
        case ROW_ID_ROLE: return qs(row.id);
        default: return {};
    }
}

QVariant CleanerAffectedModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= COLUMN_COUNT) return {};
    return qs(ui_text(HEADINGS[static_cast<std::size_t>(section)]));
}

void CleanerAffectedModel::set_rows(Rows rows, const std::string& new_value) {
    beginResetModel();
    rows_ = std::move(rows);
    new_value_ = qs(new_value);
    endResetModel();
}

void CleanerAffectedModel::set_new_value(const std::string& new_value) {
    const QString text = qs(new_value);
    // An unchanged value is not announced, which spares the view a repaint of the column.
    if (text == new_value_) return;
    new_value_ = text;
    // Without rows the last index would be row -1, which is invalid; the value is stored all the
    // same.
    if (size() > 0) {
        emit dataChanged(index(0, NEW_VALUE), index(size() - 1, NEW_VALUE),
                         {Qt::DisplayRole, Qt::ToolTipRole});
    }
}

}  // namespace tessellor
