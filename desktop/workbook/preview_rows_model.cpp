/*
 * Serves prepared rows to a view as a flat table whose first two columns are fixed and whose
 * others follow labels_. Rows change only as a whole, through set_rows. Cell texts are returned as
 * stored, while headings are translated each time they are asked for.
 */
#include "desktop/workbook/preview_rows_model.h"

#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/qt_text.h"

#include <QBrush>

namespace tessellor {

PreviewRowsModel::PreviewRowsModel(QObject* parent, std::vector<std::string> labels, bool whole_row)
    : QAbstractTableModel(parent), labels_(std::move(labels)), whole_row_(whole_row) {}

void PreviewRowsModel::set_rows(std::vector<PreviewRow> rows) {
    // The reset makes attached views drop their selection and indexes, so a caller that wants a
    // row to stay selected must select it again.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int PreviewRowsModel::rowCount(const QModelIndex& parent) const {
    // A tree view asks for children with a valid parent; no row has any.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PreviewRowsModel::columnCount(const QModelIndex& parent) const {
    // With 5 labels there are 7 columns, and the heading of column 4 is labels_[2].
    return parent.isValid() ? 0 : static_cast<int>(labels_.size()) + 2;
}

QVariant PreviewRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const PreviewRow& row = rows_[static_cast<std::size_t>(index.row())];
    const bool marked = whole_row_ || index.column() == 0;
    // Every row must hold labels_.size() + 2 cells, as the column number indexes them directly.
    if (role == Qt::DisplayRole) return row.cells[static_cast<std::size_t>(index.column())];
    if (role == Qt::BackgroundRole && marked) return QBrush(row.colour);
    if (role == Qt::ToolTipRole && marked && !row.hint.isEmpty()) return row.hint;
    if (role == Qt::TextAlignmentRole && index.column() == 0) return QVariant(Qt::AlignCenter);
    return {};
}

QVariant PreviewRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return qs(ui_text("Durum"));
    if (section == 1) return qs(ui_text("excel.preview.changed_fields"));
    return qs(ui_text(labels_[static_cast<std::size_t>(section - 2)]));
}

}  // namespace tessellor
