/*
 * Serves prepared strings to Qt views as a flat table. Headings and rows are moved in by the
 * constructor and stay unchanged, so no change signals are needed.
 */
#include "desktop/seo/text_table_model.h"

namespace tessellor {

TextTableModel::TextTableModel(QStringList headings, std::vector<QStringList> rows, QObject* parent)
    : QAbstractTableModel(parent), headings_(std::move(headings)), rows_(std::move(rows)) {}

int TextTableModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children: without the 0 for a valid parent, a tree view would find the whole
    // table again under each row.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TextTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : headings_.size(); }

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    const QStringList& row = rows_[static_cast<std::size_t>(index.row())];
    // A row shorter than the headings gives empty text instead of a read past its end.
    return index.column() < row.size() ? row[index.column()] : QString();
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headings_.size()) {
        return {};
    }
    return headings_[section];
}

}  // namespace tessellor
