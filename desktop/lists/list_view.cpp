#include "desktop/lists/list_view.h"

#include "desktop/lists/list_model.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/tree_roles.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QTreeView>

#include <algorithm>

namespace tessellor {

namespace {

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
        if (!at.isValid() || proxy->mapToSource(at).column() != model->tick_column()) return false;
        if (type != QEvent::MouseButtonRelease) {
            model->toggle_tick(ss(at.data(ROW_ID_ROLE).toString()));
        }
        return true;
    }

private:
    QTreeView* view_;
};

// The stretching column takes the room the others leave, but never less
// than its own width (the list scrolls sideways instead of squeezing it).
class StretchColumn : public QObject {
public:
    StretchColumn(QTreeView* view, int column, int width) : QObject(view), view_(view), column_(column), width_(width) {
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit() {
        QHeaderView* header = view_->header();
        int others = 0;
        for (int c = 0; c < header->count(); ++c) {
            if (c != column_ && !header->isSectionHidden(c)) others += header->sectionSize(c);
        }
        header->resizeSection(column_, std::max(width_, view_->viewport()->width() - others));
    }

    QTreeView* view_;
    int column_;
    int width_;
};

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
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const int section = static_cast<int>(c);
            header->resizeSection(section, columns[c].width);
            header->setSectionResizeMode(section, QHeaderView::Interactive);
            if (columns[c].stretch) new StretchColumn(view, section, columns[c].width);
        }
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
    view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(at);
    return true;
}

}  // namespace tessellor
