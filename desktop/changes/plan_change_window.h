#pragma once
// The content of a window that lists the changes of one editor plan before
// they are staged: a heading with the record's title ("not yet written to
// Shopify") and one row per changed field with its current and new value.

#include "catalog_core/pending/pending_types.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QTreeWidget;

namespace tessellor {

struct PlanChangeWindowLook {
    const char* title;      // the window title's source text
    const char* list_name;  // the object name of the change list
    int width;
    int height;
    int heading_width;  // the wrap width of the heading
    std::vector<int> column_widths;  // field, current, new
    // The field's label as shown; the translated label when empty.
    std::function<std::string(const std::string&)> shown_label;
};

// Fills window (a top-level window that deletes itself on close) and
// returns its change list. Values longer than 1,000 code points are cut there.
QTreeWidget* fill_plan_change_window(QWidget* window, const PendingPlan& plan, const PlanChangeWindowLook& look);

// Such a window over parent, named object_name; each editor's window is a
// class of its own on top of it.
class PlanChangeWindow : public QWidget {
public:
    QTreeWidget* change_list = nullptr;

protected:
    PlanChangeWindow(QWidget* parent, const char* object_name, const PendingPlan& plan, const PlanChangeWindowLook& look);
};

// Opens a window of that kind over parent and returns it.
template <class Window>
Window* open_plan_change_window(QWidget* parent, const PendingPlan& plan) {
    auto* window = new Window(parent, plan);
    window->show();
    return window;
}

}  // namespace tessellor
