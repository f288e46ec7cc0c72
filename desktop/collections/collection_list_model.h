#pragma once
// The collection list's item model: one prepared row per stored collection
// (display texts and sort keys worked out before they reach the model), the
// ticks as a set of collection ids, and the proxy that filters and orders the
// rows by typed keys. data() only reads fields.

#include "catalog_core/collections/collection_rows.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessellor {

class CollectionListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { PICK = 0, TITLE, TYPE, COUNT, SCORE, STATUS, COLUMN_COUNT };
    // The column's typed sort key (a number as qlonglong, a folded text as QString).
    static constexpr int SORT_KEY_ROLE = Qt::UserRole + 10;

    explicit CollectionListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // A new set of rows. The same ids in the same order change only the rows
    // whose content differs (one range when more than half differ); any
    // other set resets the model.
    void set_rows(std::vector<CollectionRow> rows);
    // Replaces the row of the same id, when listed.
    void update_row(CollectionRow row);
    const std::vector<CollectionRow>& rows() const { return rows_; }
    const CollectionRow& row_at(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    // The row of an id, or -1.
    int row_of(const std::string& id) const;

    // Ticks: kept for ids whether listed or not.
    bool is_ticked(const std::string& id) const { return ticked_.count(id) > 0; }
    void set_ticked(const std::string& id, bool ticked);
    void tick_ids(const std::vector<std::string>& ids);
    void clear_ticks();
    const std::set<std::string>& ticked_ids() const { return ticked_; }

    // The column ids: "pick", "title", "type", "count", "score", "status".
    static const char* column_name(int column);
    static int column_of(const std::string& name);

signals:
    void ticks_changed();

private:
    void tick_cells_changed(const std::vector<int>& rows);

    // The shown words, taken in the interface language when the model is made.
    QString automated_text_;
    QString manual_text_;
    QString changed_text_;
    std::vector<CollectionRow> rows_;
    std::unordered_map<std::string, int> row_by_id_;
    std::set<std::string> ticked_;
};

// Filters by the page's choices over the stored records and orders the rows
// by the heading sort or the sort mode. Each set_* call re-filters or
// re-sorts only when the value changed; a dataChanged never moves a row.
class CollectionListProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit CollectionListProxy(CollectionListModel* model, QObject* parent = nullptr);

    void set_filter(const CollectionFilter& filter);
    void set_sort(const CollectionSort& sort);
    const CollectionFilter& filter() const { return filter_; }
    const CollectionSort& sort_order() const { return sort_; }
    // Filter and order again after the rows changed.
    void refilter_and_sort();

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    CollectionListModel* model_;
    CollectionFilter filter_;
    std::string query_key_;
    CollectionSort sort_;
};

}  // namespace tessellor
