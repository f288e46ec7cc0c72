#pragma once
// The filter and order between a prepared list model and its view. The
// filter is a test of one source row (a centre keeps its filter state in a
// value object and hands the proxy a test over it); the order is the
// model's typed comparison of a column, with rows of equal keys kept in the
// model's order in both directions. Nothing here reads the text on screen.

#include <QSortFilterProxyModel>

#include <functional>
#include <string>
#include <vector>

namespace tessellor {

class ListModelBase;

class ListProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using RowFilter = std::function<bool(int source_row)>;

    explicit ListProxy(QObject* parent = nullptr);

    // The model must be a ListModelBase.
    void setSourceModel(QAbstractItemModel* model) override;
    ListModelBase* list_model() const { return list_model_; }

    // A new filter test, applied at once. Nothing: every row passes.
    void set_row_filter(RowFilter filter);
    // The same test again (its state changed).
    void refilter();

    // Sorts by the column of that id (nothing for an unknown id).
    void sort_by_column_id(const std::string& column_id, bool descending);
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The shown rows' record ids, in shown order; their model rows.
    std::vector<std::string> shown_ids() const;
    std::vector<int> shown_source_rows() const;
    // The shown row of a record id; invalid when the row is not shown.
    QModelIndex index_of_id(const std::string& id, int column = 0) const;

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    ListModelBase* list_model_ = nullptr;
    RowFilter filter_;
};

}  // namespace tessellor
