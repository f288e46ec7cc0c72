/*
 * Watches the mouse events of a list's viewport and turns a left press on one column into a call
 * of toggle. The filter object is a child of the list and goes with it, so whatever toggle
 * captures must stay valid as long as the list does.
 */
#include "desktop/tools/tick_column_filter.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>

namespace tessellor {
namespace {

class TickColumnFilter : public QObject {
public:
    TickColumnFilter(QAbstractItemView* list, int column, std::function<void(const QModelIndex&)> toggle)
        : QObject(list), list_(list), column_(column), toggle_(std::move(toggle)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseButtonRelease) {
            return QObject::eventFilter(watched, event);
        }
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        const QModelIndex index = list_->indexAt(mouse->position().toPoint());
        if (!index.isValid() || index.column() != column_) return false;
        // Only the press toggles, but the release and the double-click event are swallowed too, or
        // the list would act on half a click. Qt sends the second press of a double-click as
        // MouseButtonDblClick, so a quick double-click toggles once.
        if (type == QEvent::MouseButtonPress) toggle_(index);
        return true;
    }

private:
    QAbstractItemView* list_;
    int column_;
    std::function<void(const QModelIndex&)> toggle_;
};

}  // namespace

void install_tick_column_filter(QAbstractItemView* list, int column, std::function<void(const QModelIndex&)> toggle) {
    list->viewport()->installEventFilter(new TickColumnFilter(list, column, std::move(toggle)));
}

}  // namespace tessellor
