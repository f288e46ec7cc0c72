#pragma once
// The preview list of bulk find and replace: one row per record the
// replacement changes, with a tick per row kept as a set of record ids.

#include "catalog_core/bulk/bulk_preview.h"

#include <QAbstractTableModel>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tessellor {

class BulkPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { SELECT = 0, RECORD, BEFORE, AFTER, COLUMN_COUNT };
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    using Rows = std::shared_ptr<const std::vector<BulkPreviewMatch>>;
    // A new preview, with the given ticks (ids of its rows).
    void set_rows(Rows rows, std::set<std::string> ticked);
    const std::vector<BulkPreviewMatch>& rows() const { return *rows_; }
    // The rows themselves, never changed: a worker may read them.
    const Rows& shared_rows() const { return rows_; }
    const BulkPreviewMatch& row_at(int row) const { return (*rows_)[static_cast<std::size_t>(row)]; }

    bool is_ticked(int row) const { return !row_at(row).id.empty() && ticked_.count(row_at(row).id) > 0; }
    // A row without an id never takes a tick.
    void toggle(int row);
    // Every row with an id, or none.
    void tick_all(bool ticked);
    const std::set<std::string>& ticked_ids() const { return ticked_; }
    // The ticked rows in preview order.
    std::vector<BulkPreviewMatch> ticked_rows() const;

signals:
    void ticks_changed();

private:
    Rows rows_ = std::make_shared<const std::vector<BulkPreviewMatch>>();
    std::set<std::string> ticked_;
};

}  // namespace tessellor
