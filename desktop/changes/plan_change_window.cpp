/*
 * Shows an editor's plan as a table of current and new values in a window of its own. The filling
 * is a free function that the PlanChangeWindow constructor runs on itself, so a derived class has
 * to supply just its name and look. The plan is read once and not kept: changes made to it later
 * do not appear in an open window.
 */
#include "desktop/changes/plan_change_window.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/unicode_text.h"
#include "desktop/shell/column_fit.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessellor {

namespace {

// Counted in code points, not bytes, so a cut never splits a Turkish letter in the middle of its
// UTF-8 sequence.
constexpr std::size_t SHOWN_CHARACTERS = 1000;

}  // namespace

QTreeWidget* fill_plan_change_window(QWidget* window, const PendingPlan& plan, const PlanChangeWindowLook& look) {
    // Closing deletes the window and its list, so it must be created with new, and a plain pointer
    // kept to either dangles afterwards.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(qs(ui_text(look.title)));
    window->resize(look.width, look.height);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    const std::string heading = json::get_string(plan, "title") + ui_text(" • Shopify'a henüz yazılmadı");
    column->addWidget(text_label(window, heading, TL_TEXT, nullptr, 12, true, look.heading_width));
    auto* change_list = new QTreeWidget(window);
    change_list->setObjectName(look.list_name);
    change_list->setColumnCount(3);
    set_heading(change_list, 0, "Alan");
    set_heading(change_list, 1, "Mevcut");
    set_heading(change_list, 2, "Yeni");
    change_list->setRootIsDecorated(false);
    change_list->setWordWrap(true);
    fit_columns_to_width(change_list, look.column_widths);
    for (const auto& entry : json::get_array(plan, "diff")) {
        if (!entry.is_object()) continue;
        const json::object& e = entry.get_object();
        const std::string label = json::get_string(e, "label");
        // The tree given as parent owns the item. A shown_label function replaces the translation
        // entirely, so it has to return text ready for display.
        new QTreeWidgetItem(change_list,
                            QStringList{qs(look.shown_label ? look.shown_label(label) : ui_text(label)),
                                        qs(text::first_code_points(json::get_string(e, "old"), SHOWN_CHARACTERS)),
                                        qs(text::first_code_points(json::get_string(e, "new"), SHOWN_CHARACTERS))});
    }
    // The stretch of 1 gives the list the height that the heading leaves over.
    column->addWidget(change_list, 1);
    return change_list;
}

PlanChangeWindow::PlanChangeWindow(QWidget* parent, const char* object_name, const PendingPlan& plan,
                                   const PlanChangeWindowLook& look)
    : QWidget(parent, Qt::Window) {
    setObjectName(object_name);
    change_list = fill_plan_change_window(this, plan, look);
}

}  // namespace tessellor
