// Sorting a list by a heading by moving its existing rows.
#include "catalog_core/base/numbers.h"
#include "desktop/shell/foundation_bridge.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/tree_roles.h"
#include "desktop/shell/widget_behaviours.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTreeWidget>

#include <algorithm>
#include <numeric>

namespace tessellor {

namespace {

// Sorts a list view by one column by moving its existing rows. _sort_treeview_in_place turns each
// cell of the column into a TreeSortValue, sorts a vector of old row positions by those values and
// gives it to reorder, which knows three kinds of list. The same vector then carries the selection
// over, so order[i] means the old row now at i throughout, and the selection has to be read before
// the rows move.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && is_space(s[b])) ++b;
    while (e > b && is_space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// A run of decimal digits as a number (a double, so long runs never overflow).
double digits_value(const std::string& digits) { return parse_double(digits).value_or(0); }

// The product of the first "digits × digits" (or "x"); 0 without one.
double area_of(const std::string& s) {
    // Each pass handles one run of digits and ends either with a product or by going on after that
    // run. "12 30 x 40" skips 12, since no sign follows it, and gives 1200.
    size_t i = 0;
    while (i < s.size()) {
        if (!is_digit(s[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < s.size() && is_digit(s[end])) ++end;
        size_t j = end;
        while (j < s.size() && is_space(s[j])) ++j;
        size_t sign = 0;
        // The sign × takes two bytes in UTF-8, so it is compared as a pair and skipped as a pair.
        // j may equal the size here, which compare accepts and reports as no match.
        if (s.compare(j, 2, "\xC3\x97") == 0) sign = 2;  // ×
        else if (j < s.size() && s[j] == 'x') sign = 1;
        if (sign) {
            size_t k = j + sign;
            while (k < s.size() && is_space(s[k])) ++k;
            size_t k_end = k;
            while (k_end < s.size() && is_digit(s[k_end])) ++k_end;
            // A sign without digits after it does not count, so "30 x" falls through to the next
            // run and ends as 0.
            if (k_end > k) return digits_value(s.substr(i, end - i)) * digits_value(s.substr(k, k_end - k));
        }
        i = end;
    }
    return 0;
}

// The first "-digits[,digits]" once every "." is gone; -1 without one.
double number_of(std::string s) {
    // Dots are thousands separators here: "1.234,5" becomes "1234,5" and is read as 1234.5.
    std::erase(s, '.');
    for (size_t i = 0; i < s.size(); ++i) {
        if (!is_digit(s[i])) continue;
        // Only a minus directly before the first digit counts; "- 5" gives 5.
        const bool negative = i > 0 && s[i - 1] == '-';
        size_t end = i;
        while (end < s.size() && is_digit(s[end])) ++end;
        std::string text = s.substr(i, end - i);
        // A comma starts a fraction only when a digit follows, so "12, new" is read as 12.
        if (end + 1 < s.size() && s[end] == ',' && is_digit(s[end + 1])) {
            size_t frac = end + 1;
            while (frac < s.size() && is_digit(s[frac])) ++frac;
            text.push_back('.');
            text.append(s, end + 1, frac - end - 1);
        }
        const double value = parse_double(text).value_or(0);
        return negative ? -value : value;
    }
    // Cells without a digit therefore sort just below zero, before every cell that holds 0 or
    // more.
    return -1;
}

std::string cell_text(QAbstractItemView* list, int row, int column) {
    if (auto* tree = qobject_cast<QTreeWidget*>(list)) return ss(tree->topLevelItem(row)->text(column));
    return ss(list->model()->data(list->model()->index(row, column)).toString());
}

bool reorder(QAbstractItemView* list, const std::vector<int>& order) {
    if (auto* tree = qobject_cast<QTreeWidget*>(list)) {
        QList<QTreeWidgetItem*> items;
        // Taking from the end keeps the positions of the remaining items valid, and prepending
        // restores the old order, so items[row] is the old row. The taken items belong to this
        // function until insertTopLevelItems hands them back.
        for (int i = tree->topLevelItemCount() - 1; i >= 0; --i) items.prepend(tree->takeTopLevelItem(i));
        QList<QTreeWidgetItem*> sorted;
        for (int row : order) sorted.append(items[row]);
        tree->insertTopLevelItems(0, sorted);
        return true;
    }
    if (auto* model = qobject_cast<QStandardItemModel*>(list->model())) {
        // Taken from the end (cheap for the model), then put back in their old order.
        std::vector<QList<QStandardItem*>> rows;
        rows.reserve(model->rowCount());
        for (int i = model->rowCount() - 1; i >= 0; --i) rows.push_back(model->takeRow(i));
        std::reverse(rows.begin(), rows.end());
        for (int row : order) model->appendRow(rows[row]);
        return true;
    }
    // RowOrderModel is not a QObject type, so qobject_cast cannot find it and dynamic_cast is
    // needed.
    if (auto* own = dynamic_cast<RowOrderModel*>(list->model())) return own->apply_row_order(order);
    return false;
}

// The selected rows and the current cell of a list, by row position.
struct RowSelection {
    std::vector<int> selected;
    int current_row = -1;
    int current_column = 0;
};

RowSelection selection_of(QAbstractItemView* list) {
    RowSelection out;
    QItemSelectionModel* selection = list->selectionModel();
    if (!selection) return out;
    // selectedRows gives only rows selected across all their columns, one index for each.
    for (const QModelIndex& index : selection->selectedRows()) out.selected.push_back(index.row());
    const QModelIndex current = selection->currentIndex();
    if (current.isValid()) {
        out.current_row = current.row();
        out.current_column = current.column();
    }
    return out;
}

// Selects the same rows at their new positions: order[i] is the old row now at i.
void restore_selection(QAbstractItemView* list, const RowSelection& before, const std::vector<int>& order) {
    QItemSelectionModel* selection = list->selectionModel();
    QAbstractItemModel* model = list->model();
    if (!selection || !model) return;
    std::vector<int> new_row(order.size());
    // Inverts the order, from old row to new row: order {2, 0, 1} gives new_row {1, 2, 0}, so a
    // selected old row 0 is now row 1.
    for (std::size_t i = 0; i < order.size(); ++i) new_row[order[i]] = static_cast<int>(i);
    QItemSelection rows;
    for (int old : before.selected) {
        const int row = new_row[old];
        rows.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
    }
    selection->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (before.current_row >= 0) {
        const QModelIndex current = model->index(new_row[before.current_row], before.current_column);
        // NoUpdate moves the current cell alone; the selection made just above stays as it is.
        selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        list->scrollTo(current);
    }
}

}  // namespace

// Area wins over numeric when both are set. Ticks become "2" and empty or unticked cells "1", so
// ascending order puts unticked rows before ticked ones. Other cells compare by their normalized
// label.
TreeSortValue _tree_sort_value(const std::string& raw, bool numeric, bool area) {
    const std::string cell = trimmed(raw);
    if (area) return {true, area_of(cell), {}};
    if (numeric) return {true, number_of(cell), {}};
    if (cell == "☑" || cell == "✓") return {false, 0, "2"};
    if (cell.empty() || cell == "☐") return {false, 0, "1"};
    return {false, 0, shell_bridge::normalize_label(cell)};
}

int column_index(QAbstractItemView* list, const std::string& column) {
    if (!list || !list->model()) return -1;
    QAbstractItemModel* model = list->model();
    const QString wanted = qs(column);
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal, COLUMN_ID_ROLE).toString() == wanted) return c;
    }
    // Digits count as a position only after no heading had them as its id. A position past the
    // last column gives -1.
    if (!column.empty() && std::all_of(column.begin(), column.end(), is_digit)) {
        const auto c = parse_int(column);
        return c && *c < model->columnCount() ? static_cast<int>(*c) : -1;
    }
    return -1;
}

bool _sort_treeview_in_place(QAbstractItemView* list, const std::string& column, bool descending, bool numeric,
                             bool area) {
    if (!list || !list->model()) return false;
    const int rows = list->model()->rowCount();
    if (rows == 0) return false;
    const int col = column_index(list, column);
    std::vector<TreeSortValue> values;
    values.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        // With an unknown column every row gets the same value, so only the row positions decide:
        // the rows stay as they are, or are reversed when descending.
        values.push_back(col < 0 ? _tree_sort_value({}, numeric, area) : _tree_sort_value(cell_text(list, row, col), numeric, area));
    }
    std::vector<int> order(rows);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        // The old position breaks ties, which keeps equal rows in order although std::sort itself
        // is not stable.
        if (values[a] != values[b]) return values[a] < values[b];
        return a < b;
    });
    // Reversing the finished order also reverses equal rows: values 5, 7, 5 give 0, 2, 1 ascending
    // and 1, 2, 0 descending.
    if (descending) std::reverse(order.begin(), order.end());
    // Moving the rows drops the selection of a list widget or item model:
    // the rows the user had selected and the current one are selected again.
    const RowSelection before = selection_of(list);
    if (!reorder(list, order)) return false;
    restore_selection(list, before, order);
    return true;
}

}  // namespace tessellor
