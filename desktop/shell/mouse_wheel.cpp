// Wheel scrolling of a scrollable page from anywhere over its content.
#include "desktop/shell/widget_behaviours.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QWheelEvent>

#include <algorithm>

namespace tessellor {

namespace {

// One unit is a tenth of the visible height, as a canvas scrolls by default.
class WheelToCanvas : public QObject {
public:
    explicit WheelToCanvas(QScrollArea* canvas) : QObject(canvas), canvas_(canvas) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || !canvas_) return QObject::eventFilter(watched, event);
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (delta != 0) {
            QScrollBar* bar = canvas_->verticalScrollBar();
            const int unit = std::max(1, canvas_->viewport()->height() / 10);
            bar->setValue(bar->value() + (delta > 0 ? -unit : unit));
        }
        return true;  // consumed: the widget under the pointer does not see it
    }

private:
    QPointer<QScrollArea> canvas_;
};

// On a text area or list: a wheel event that its inner part did not use (at
// the end of its range) would travel on to the page; it stops here instead.
class WheelStop : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return event->type() == QEvent::Wheel || QObject::eventFilter(watched, event);
    }
};

bool keeps_own_wheel(QWidget* widget) {
    return qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
           qobject_cast<QAbstractItemView*>(widget);
}

void bind_tree(QWidget* widget, QObject* filter, QObject* stop) {
    // Text areas and lists keep their own scrolling, their inner parts with them.
    if (keeps_own_wheel(widget)) {
        widget->installEventFilter(stop);
        return;
    }
    widget->installEventFilter(filter);
    for (QObject* child : widget->children()) {
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) bind_tree(w, filter, stop);
    }
}

}  // namespace

void _bind_canvas_mousewheel_tree(QScrollArea* canvas, QWidget* content) {
    if (!canvas) return;
    auto* filter = new WheelToCanvas(canvas);
    canvas->installEventFilter(filter);
    canvas->viewport()->installEventFilter(filter);
    if (content) bind_tree(content, filter, new WheelStop(canvas));
}

}  // namespace tessellor
