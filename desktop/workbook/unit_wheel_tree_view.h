#pragma once
// The list of a workbook preview window: the mouse wheel moves it by whole
// steps, one per 120 units of wheel movement, upwards for positive values.

#include <QScrollBar>
#include <QTreeView>
#include <QWheelEvent>

namespace tessellor {

class UnitWheelTreeView : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    void wheelEvent(QWheelEvent* event) override {
        const int units = event->angleDelta().y() / 120;
        if (units != 0) {
            verticalScrollBar()->setValue(verticalScrollBar()->value() - units * verticalScrollBar()->singleStep());
        }
        event->accept();
    }
};

}  // namespace tessellor
