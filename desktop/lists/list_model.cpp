/*
 * Serves the cells, headings and ticks of a table from a column layout, an id-to-row index and a
 * set of ticked ids, while the derived model supplies the rows through virtual calls. The derived
 * model must renew the index whenever its rows change, because lookups by id trust it unchecked. A
 * tick change updates the set first, then repaints the listed tick cells and emits ticks_changed
 * once; a call that changes nothing emits nothing.
 */
#include "desktop/lists/list_model.h"

#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/tree_roles.h"

#include <algorithm>

namespace tessellor {

ListModelBase::ListModelBase(std::vector<ListColumnLayout> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {
    headings_.reserve(columns_.size());
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        // Headings are translated once, here, so a later change of language does not reach an
        // existing model.
        headings_.push_back(qs(ui_text(columns_[c].heading)));
        // The first column marked as tick wins; with none the position stays -1, and no cell is
        // drawn as a tick.
        if (columns_[c].tick && tick_column_ < 0) tick_column_ = static_cast<int>(c);
    }
}

int ListModelBase::column_of(std::string_view id) const {
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        if (id == columns_[c].id) return static_cast<int>(c);
    }
    return -1;
}

int ListModelBase::row_of(std::string_view id) const {
    const auto found = index_.find(id);
    return found == index_.end() ? -1 : found->second;
}

bool ListModelBase::is_ticked(std::string_view id) const {
    // The set needs a std::string for its lookup, so the empty test spares building one for each
    // painted cell while nothing is ticked.
    return !ticked_.empty() && ticked_.find(std::string(id)) != ticked_.end();
}

void ListModelBase::set_ticked(const std::string& id, bool ticked) {
    const bool changed = ticked ? ticked_.insert(id).second : ticked_.erase(id) > 0;
    if (!changed) return;
    // An id that is not listed is ticked all the same; it has no cell to repaint, but the signal
    // still goes out.
    if (const int row = row_of(id); row >= 0) tick_cells_changed({row});
    emit ticks_changed();
}

void ListModelBase::toggle_tick(const std::string& id) { set_ticked(id, !is_ticked(id)); }

void ListModelBase::tick_ids(const std::vector<std::string>& ids) {
    std::vector<int> rows;
    bool changed = false;
    ticked_.reserve(ticked_.size() + ids.size());
    for (const auto& id : ids) {
        if (!ticked_.insert(id).second) continue;
        changed = true;
        if (const int row = row_of(id); row >= 0) rows.push_back(row);
    }
    if (!changed) return;
    tick_cells_changed(rows);
    emit ticks_changed();
}

void ListModelBase::clear_ticks() {
    if (ticked_.empty()) return;
    std::vector<int> rows;
    const int total = row_total();
    // Beyond a quarter of the rows, looking up each id is skipped: with 1000 rows, 251 ticks give
    // 1004 > 1000 and the span 0 to 999, while 250 ticks are still looked up one by one.
    if (ticked_.size() * 4 > static_cast<std::size_t>(total)) {
        if (total > 0) rows = {0, total - 1};  // many ticks: the whole column repaints
    } else {
        for (const auto& id : ticked_) {
            if (const int row = row_of(id); row >= 0) rows.push_back(row);
        }
    }
    // The rows had to be collected from the set before this, and the set must be empty before the
    // signals, since views read the ticks again on repaint.
    ticked_.clear();
    tick_cells_changed(rows);
    emit ticks_changed();
}

void ListModelBase::tick_rows(const std::vector<int>& rows) {
    std::vector<int> changed;
    const int total = row_total();
    ticked_.reserve(ticked_.size() + rows.size());
    for (const int row : rows) {
        // Rows out of range, already ticked or repeated are skipped: {3, 3, -1} with row 3
        // unticked reports only row 3.
        if (row >= 0 && row < total && ticked_.insert(id_at(row)).second) changed.push_back(row);
    }
    if (changed.empty()) return;
    tick_cells_changed(changed);
    emit ticks_changed();
}

void ListModelBase::untick_rows(const std::vector<int>& rows) {
    std::vector<int> changed;
    const int total = row_total();
    for (const int row : rows) {
        if (row >= 0 && row < total && ticked_.erase(id_at(row)) > 0) changed.push_back(row);
    }
    if (changed.empty()) return;
    tick_cells_changed(changed);
    emit ticks_changed();
}

// Walks all the rows, because the set itself has no order; the cost follows the list's length, not
// the number of ticks.
std::vector<std::string> ListModelBase::ticked_ids_in_row_order() const {
    std::vector<std::string> ids;
    if (ticked_.empty()) return ids;
    const int total = row_total();
    for (int row = 0; row < total; ++row) {
        if (ticked_.count(id_at(row))) ids.push_back(id_at(row));
    }
    return ids;
}

// The tick cells of the rows repaint: one signal over the span they cover.
void ListModelBase::tick_cells_changed(const std::vector<int>& rows) {
    if (rows.empty() || tick_column_ < 0) return;
    // Rows 2, 9 and 5 become one signal for 2 to 9, so unchanged cells between them repaint too.
    // Naming only DisplayRole lets listeners to other roles ignore it.
    const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
    emit dataChanged(index(*low, tick_column_), index(*high, tick_column_), {Qt::DisplayRole});
}

void ListModelBase::reindex() {
    const int total = row_total();
    index_.clear();
    index_.reserve(static_cast<std::size_t>(total));
    // emplace keeps the first entry, so if an id occurs twice, row_of() gives its upper row.
    for (int row = 0; row < total; ++row) index_.emplace(id_at(row), row);
}

// A valid parent means a cell, and cells have no children in a flat table.
int ListModelBase::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : row_total(); }

int ListModelBase::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ListModelBase::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= row_total() || index.column() >= columnCount()) return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            if (column == tick_column_) return qs(is_ticked(id_at(row)) ? TICK_ON : TICK_OFF);
            return cell_text(row, column);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(columns_[static_cast<std::size_t>(column)].alignment);
        case Qt::BackgroundRole:
            // Until a highlight colour is set, highlight_ is invalid and no row gets a background.
            if (highlight_.isValid() && highlighted(row)) return highlight_;
            return {};
        case ROW_ID_ROLE:
            return qs(id_at(row));
        case SORT_KEY_ROLE:
            return cell_sort_key(row, column);
        default:
            return {};
    }
}

QVariant ListModelBase::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const auto& column = columns_[static_cast<std::size_t>(section)];
    switch (role) {
        case Qt::DisplayRole:
            return headings_[static_cast<std::size_t>(section)];
        case COLUMN_ID_ROLE:
            return QString::fromUtf8(column.id);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(column.alignment);
        default:
            return {};
    }
}

Qt::ItemFlags ListModelBase::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool ListModelBase::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != tick_column_ ||
        index.row() >= row_total()) {
        return false;
    }
    // Only Checked ticks the row; a partial state unticks it. The result is true even when the
    // tick already stood that way.
    set_ticked(id_at(index.row()), value.toInt() == Qt::Checked);
    return true;
}

}  // namespace tessellor
