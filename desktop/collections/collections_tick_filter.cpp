/*
 * Turns left clicks on the PICK column of a list into ticks by catching the viewport's mouse
 * events before the view acts on them. A press looks up the row's id and flips its tick in the
 * model of the page the app holds at that moment. Clicks elsewhere pass through untouched.
 */
#include "desktop/collections/collections_tick_filter.h"

#include "desktop/collections/collection_list_model.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/collections/collections_page.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/threading.h"
#include "desktop/shell/tree_roles.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTreeView>

namespace tessellor {
namespace {

class TickFilter : public QObject {
public:
    TickFilter(ManagerApp& app, QTreeView* list) : QObject(list), app_(app), list_(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        // The second press of a fast double click arrives as MouseButtonDblClick, so it is
        // swallowed without toggling: an unticked row ends ticked, not unticked again.
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseButtonRelease) {
            return QObject::eventFilter(watched, event);
        }
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        // The watched object is the viewport, so the event's position is already in the
        // coordinates indexAt expects.
        const QModelIndex index = list_->indexAt(mouse->position().toPoint());
        if (!index.isValid() || index.column() != CollectionListModel::PICK) return false;
        if (type == QEvent::MouseButtonPress) {
            guard_command(app_, "Hata", [this, id = ss(index.data(ROW_ID_ROLE).toString())] { toggle(id); })();
        }
        return true;  // the click ends here: the selection does not change
    }

private:
    void toggle(const std::string& id) {
        CollectionsPage* page = app_.collections_page;
        if (!page || id.empty()) return;
        page->model->set_ticked(id, !page->model->is_ticked(id));
    }

    ManagerApp& app_;
    QTreeView* list_;
};

}  // namespace

void install_collection_tick_filter(ManagerApp& app, QTreeView* list) {
    list->viewport()->installEventFilter(new TickFilter(app, list));
}

}  // namespace tessellor
