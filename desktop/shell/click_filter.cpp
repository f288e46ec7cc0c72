/*
 * Runs one command whenever the left button is released over a watched widget, by acting as that
 * widget's event filter.
 */
#include "desktop/shell/click_filter.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace tessellor {

void ClickFilter::watch(QWidget* widget) {
    widget->installEventFilter(this);
    widget->setCursor(Qt::PointingHandCursor);
}

bool ClickFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        command_();
        // The release ends here: neither the widget nor its parent gets it. Other events take the
        // normal path.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tessellor
