/*
 * Ties a list's selection to a record id while the proxy model changes. The signals sent before a
 * change set list_changing_, which mutes selection_changed; those sent after it queue one
 * check_now, which lifts the mute and selects the remembered record again, takes the first row
 * instead, or empties the selection. Each new id passes through set_selected, where the callback
 * runs.
 */
#include "desktop/lists/selection_keeper.h"

#include "desktop/lists/list_proxy.h"
#include "desktop/lists/list_view.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/tree_roles.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QMetaObject>

namespace tessellor {

ListSelectionKeeper::ListSelectionKeeper(QAbstractItemView* view, ListProxy* proxy,
                                         std::function<void(const std::string& id)> changed)
    : QObject(view), view_(view), proxy_(proxy), changed_(std::move(changed)) {
    connect(proxy, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { list_about_to_change(); });
    connect(proxy, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { list_about_to_change(); });
    connect(proxy, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { list_about_to_change(); });
    connect(proxy, &QAbstractItemModel::modelAboutToBeReset, this, [this] { list_about_to_change(); });
    connect(proxy, &QAbstractItemModel::rowsRemoved, this, [this] { list_changed(); });
    connect(proxy, &QAbstractItemModel::rowsInserted, this, [this] { list_changed(); });
    connect(proxy, &QAbstractItemModel::layoutChanged, this, [this] { list_changed(); });
    connect(proxy, &QAbstractItemModel::modelReset, this, [this] { list_changed(); });
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selection_changed(); });
}

bool ListSelectionKeeper::select(const std::string& id) {
    if (!proxy_->index_of_id(id).isValid()) return false;
    select_row_id(view_, id);  // selection_changed reports it when it differs
    // Covers the case where the signal was muted by list_changing_; when the signal has already
    // reported the id, this call returns at once.
    set_selected(id);
    return true;
}

void ListSelectionKeeper::list_about_to_change() { list_changing_ = true; }

// The list settles after a burst of signals: the check runs once after it.
void ListSelectionKeeper::list_changed() {
    if (check_queued_) return;
    check_queued_ = true;
    QMetaObject::invokeMethod(this, [this] { check_now(); }, Qt::QueuedConnection);
}

void ListSelectionKeeper::check_now() {
    // Cleared first, so a change that follows can queue another check.
    check_queued_ = false;
    list_changing_ = false;
    if (!selected_.empty() && proxy_->index_of_id(selected_).isValid()) {
        if (selected_row_id(view_) != selected_) {
            list_changing_ = true;  // re-selecting the same record is no change
            select_row_id(view_, selected_);
            list_changing_ = false;
        }
        return;
    }
    if (proxy_->rowCount() == 0) {
        if (view_->selectionModel()) view_->selectionModel()->clear();
        set_selected({});
        return;
    }
    const std::string first = ss(proxy_->index(0, 0).data(ROW_ID_ROLE).toString());
    // Muted so that the callback runs from set_selected below, after select_row_id has returned,
    // and not from inside it.
    list_changing_ = true;
    select_row_id(view_, first);
    list_changing_ = false;
    set_selected(first);
}

void ListSelectionKeeper::selection_changed() {
    if (list_changing_) return;
    const std::string id = selected_row_id(view_);
    // A selection that became empty is not reported from here; only check_now sets the empty id,
    // when no row is shown.
    if (id.empty()) return;
    set_selected(id);
}

void ListSelectionKeeper::set_selected(const std::string& id) {
    if (id == selected_) return;
    // Stored before the callback runs, so selected_id() already gives the new id inside it.
    selected_ = id;
    if (changed_) changed_(id);
}

}  // namespace tessellor
