/*
 * Sets up a tree view as a flat list over a ListProxy and ties mouse, column widths and selection
 * to record ids. Two event filters on the viewport do the live work: one turns left clicks in the
 * tick column into toggles on the model, the other shares out the width on each resize. Both are
 * children of the view and die with it. Starting widths are read once, in make_list_view, so the
 * proxy needs its source model before that call.
 */
#include "desktop/lists/list_view.h"

#include "desktop/lists/list_model.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/tree_roles.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace tessellor {

namespace {

// Filters the viewport's events, so it sees a click before the view can select a row with it. True
// ends the event here; false leaves it to the view.
class TickClick : public QObject {
public:
    explicit TickClick(QTreeView* view) : QObject(view), view_(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseButtonRelease) {
            return QObject::eventFilter(watched, event);
        }
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        auto* proxy = qobject_cast<ListProxy*>(view_->model());
        ListModelBase* model = proxy ? proxy->list_model() : nullptr;
        if (!model || model->tick_column() < 0) return false;
        const QModelIndex at = view_->indexAt(mouse->position().toPoint());
        // The pointer gives an index of the proxy, while tick_column counts the model's columns,
        // so the index is mapped back before the two are compared.
        if (!at.isValid() || proxy->mapToSource(at).column() != model->tick_column()) return false;
        // Qt reports a fast second click as a double click in place of a press, so toggling on
        // both makes two fast clicks two toggles. The release toggles nothing but is swallowed
        // too, or the view would get a release without its press.
        if (type != QEvent::MouseButtonRelease) {
            model->toggle_tick(ss(at.data(ROW_ID_ROLE).toString()));
        }
        return true;
    }

private:
    QTreeView* view_;
};

// The stretching columns share the room the others leave, in proportion to
// their widths, but never get less than their own widths (the list scrolls
// sideways instead of squeezing them).
class StretchColumns : public QObject {
public:
    struct Column {
        int section;
        int width;
    };
    StretchColumns(QTreeView* view, std::vector<Column> columns)
        : QObject(view), view_(view), columns_(std::move(columns)) {
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) fit();
        return QObject::eventFilter(watched, event);
    }

private:
    bool stretches(int section) const {
        return std::any_of(columns_.begin(), columns_.end(), [section](const Column& c) { return c.section == section; });
    }

    // Widths of 100 and 200 make a base of 300. A room of 400 gives 133 to the first and the
    // remaining 267 to the last; a room of 250 is below the base, so they stay at 100 and 200 and
    // the list scrolls.
    void fit() {
        QHeaderView* header = view_->header();
        int others = 0;
        for (int c = 0; c < header->count(); ++c) {
            if (!stretches(c) && !header->isSectionHidden(c)) others += header->sectionSize(c);
        }
        int base = 0;
        for (const auto& column : columns_) base += column.width;
        const int room = view_->viewport()->width() - others;
        int given = 0;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const Column& column = columns_[i];
            int width = column.width;
            // With room above base, no share falls below the column's own width, even rounded
            // down. The second test avoids dividing by 0 when the widths are all 0, and long long
            // keeps the product from overflowing an int.
            if (room > base && base > 0) {
                // The last column takes what rounding left over.
                width = i + 1 == columns_.size() ? room - given
                                                 : static_cast<int>(static_cast<long long>(room) * column.width / base);
            }
            given += width;
            header->resizeSection(column.section, width);
        }
    }

    QTreeView* view_;
    std::vector<Column> columns_;
};

// The width a heading needs to show its whole text: a translated heading may
// be longer than the width the column was given for the source language.
int heading_width(QHeaderView* header, int section) {
    const QString text = header->model()->headerData(section, header->orientation(), Qt::DisplayRole).toString();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    return header->fontMetrics().horizontalAdvance(text) + 4 * margin;
}

}  // namespace

QTreeView* make_list_view(QWidget* parent, ListProxy* proxy) {
    auto* view = new QTreeView(parent);
    view->setModel(proxy);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSortingEnabled(false);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    if (ListModelBase* model = proxy->list_model()) {
        const auto& columns = model->columns();
        std::vector<StretchColumns::Column> stretching;
        // Applies the style and font now, so that heading_width measures with the ones the heading
        // is drawn in.
        header->ensurePolished();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const int section = static_cast<int>(c);
            // A column given 80 whose heading needs 110 starts at 110; if it stretches, 110 is
            // also the least that fit gives it.
            const int width = std::max(columns[c].width, heading_width(header, section));
            header->resizeSection(section, width);
            header->setSectionResizeMode(section, QHeaderView::Interactive);
            if (columns[c].stretch) stretching.push_back({section, width});
        }
        if (!stretching.empty()) new StretchColumns(view, std::move(stretching));
    }
    return view;
}

void install_tick_click(QTreeView* view) { view->viewport()->installEventFilter(new TickClick(view)); }

std::string selected_row_id(const QAbstractItemView* view) {
    if (!view || !view->selectionModel()) return {};
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    if (rows.isEmpty()) return {};
    return ss(rows.front().data(ROW_ID_ROLE).toString());
}

bool select_row_id(QAbstractItemView* view, const std::string& id) {
    auto* proxy = view ? qobject_cast<ListProxy*>(view->model()) : nullptr;
    if (!proxy || id.empty()) return false;
    const QModelIndex at = proxy->index_of_id(id);
    if (!at.isValid()) return false;
    // Rows widens the selection to the whole row, which selected_row_id depends on: selectedRows
    // lists only rows selected in all their columns.
    view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(at);
    return true;
}

}  // namespace tessellor
