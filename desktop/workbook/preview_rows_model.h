#pragma once
// The list of a workbook preview window: one row per changed record with its
// status, its changed fields and the record's cells, all prepared as display
// texts before they are shown.

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <string>
#include <vector>

namespace tessellor {

struct PreviewRow {
    std::vector<QString> cells;  // status, changed fields, then one per label
    QColor colour;               // the background of the marked cells
    QString hint;                // the hover text of the marked cells; none when empty
    int item = -1;               // the index of the reviewed item the row shows
};

class PreviewRowsModel : public QAbstractTableModel {
public:
    // labels: the source texts of the columns after status and changed fields.
    // whole_row: the colour and the hint mark every cell of a row; otherwise
    // only its status cell.
    PreviewRowsModel(QObject* parent, std::vector<std::string> labels, bool whole_row);

    void set_rows(std::vector<PreviewRow> rows);
    const std::vector<PreviewRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<std::string> labels_;
    bool whole_row_;
    std::vector<PreviewRow> rows_;
};

}  // namespace tessellor
