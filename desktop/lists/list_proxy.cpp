#include "desktop/lists/list_proxy.h"

#include "desktop/lists/list_model.h"

namespace tessellor {

ListProxy::ListProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(ListModelBase::SORT_KEY_ROLE);
    // The filter test reads the rows, not a role: a change of the shown text
    // alone (a tick) is not one the filter must see again.
    setFilterRole(ListModelBase::FILTER_ROLE);
    setDynamicSortFilter(true);
}

void ListProxy::setSourceModel(QAbstractItemModel* model) {
    list_model_ = qobject_cast<ListModelBase*>(model);
    QSortFilterProxyModel::setSourceModel(model);
}

void ListProxy::set_row_filter(RowFilter filter) {
    filter_ = std::move(filter);
    refilter();
}

void ListProxy::refilter() {
    // One new mapping (a single layout change) serves a large list far better
    // than removing the hidden rows range by range.
    invalidate();
}

void ListProxy::sort_by_column_id(const std::string& column_id, bool descending) {
    if (!list_model_) return;
    const int column = list_model_->column_of(column_id);
    if (column >= 0) sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ListProxy::sort(int column, Qt::SortOrder order) {
    if (list_model_ && column >= 0 && column == list_model_->tick_column()) {
        list_model_->freeze_tick_order();
        // Sorted by the ticks already: the new ticks need a new order.
        if (sortColumn() == column && sortOrder() == order) {
            invalidate();
            return;
        }
    }
    QSortFilterProxyModel::sort(column, order);
}

std::vector<std::string> ListProxy::shown_ids() const {
    std::vector<std::string> ids;
    if (!list_model_) return ids;
    const int rows = rowCount();
    ids.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) ids.push_back(list_model_->id_at(mapToSource(index(r, 0)).row()));
    return ids;
}

std::vector<int> ListProxy::shown_source_rows() const {
    std::vector<int> rows;
    const int count = rowCount();
    rows.reserve(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) rows.push_back(mapToSource(index(r, 0)).row());
    return rows;
}

QModelIndex ListProxy::index_of_id(const std::string& id, int column) const {
    if (!list_model_) return {};
    const int row = list_model_->row_of(id);
    if (row < 0) return {};
    return mapFromSource(list_model_->index(row, column));
}

bool ListProxy::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const {
    if (source_parent.isValid()) return false;
    return !filter_ || filter_(source_row);
}

bool ListProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const int a = left.row();
    const int b = right.row();
    const int order = list_model_ ? list_model_->compare_rows(a, b, left.column()) : 0;
    if (order != 0) return order < 0;
    // Equal keys keep the model's order, also when descending (the proxy
    // then asks lessThan(right, left)).
    return sortOrder() == Qt::AscendingOrder ? a < b : a > b;
}

}  // namespace tessellor
