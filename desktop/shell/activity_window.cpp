/*
 * Shows the activity table as a coloured list in a dialog. Opening copies the stored rows into the
 * tree under the table's lock; after that, append and replace calls keep the list current, finding
 * each item by row id. A set app.activity_tree is the sign that the window is open: opening sets
 * it, closing clears it, and the other calls do nothing without it. All of this belongs on the
 * window thread, since it touches widgets directly.
 */
#include "desktop/shell/activity_window.h"

#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/tree_roles.h"

#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <unordered_map>

namespace tessellor {

namespace {


class ActivityDialog : public QDialog {
public:
    explicit ActivityDialog(ManagerApp& app) : QDialog(&app), app_(app) {}

    // Row id -> its item, so that updates of long feeds stay fast.
    std::unordered_map<std::string, QTreeWidgetItem*> items;

protected:
    void closeEvent(QCloseEvent* event) override {
        // deleteLater() destroys the dialog only back in the event loop. Clearing the pointer at
        // once makes calls that arrive before then see the window as closed.
        app_.activity_tree = nullptr;
        event->accept();
        deleteLater();
    }

private:
    ManagerApp& app_;
};

void fill_item(QTreeWidgetItem* item, const std::string& id, const ActivityRow& row) {
    const std::string values[] = {row.time, row.status, row.task, row.detail, row.progress};
    for (int c = 0; c < 5; ++c) item->setText(c, qs(values[c]));
    item->setData(0, ROW_ID_ROLE, qs(id));
    // The colour follows the row's status text, so an update from "İŞLENİYOR" to "TAMAMLANDI"
    // turns the line from the working colour to the done colour.
    const QColor background = activity_tag_background(_activity_status_tag(row.status));
    for (int c = 0; c < 5; ++c) item->setBackground(c, background);
}

ActivityDialog* open_dialog(ManagerApp& app) {
    if (!app.activity_tree) return nullptr;
    // The cast gives nullptr when the window is gone, so callers need only one test.
    return dynamic_cast<ActivityDialog*>(app.activity_window.data());
}

QTreeWidgetItem* find_item(ActivityDialog* dialog, const std::string& id) {
    auto found = dialog->items.find(id);
    return found == dialog->items.end() ? nullptr : found->second;
}

QTreeWidgetItem* add_item(ActivityDialog* dialog, QTreeWidget* tree, const std::string& id, const ActivityRow& row) {
    // Giving the tree as parent both appends the item at the end and makes the tree its owner.
    auto* item = new QTreeWidgetItem(tree);
    fill_item(item, id, row);
    dialog->items[id] = item;
    return item;
}

}  // namespace

QColor activity_tag_background(const std::string& tag) {
    if (tag == "working") return QColor("#E8F2FC");
    if (tag == "done") return QColor("#EAF4E3");
    if (tag == "error") return QColor("#FCE8E6");
    return QColor("#F4F4F4");
}

void open_activity_window(ManagerApp& app) {
    // An open window is brought forward instead of a second one being made. Both pointers are
    // tested because a closed dialog can still exist while it waits for its deletion.
    if (app.activity_window && app.activity_tree) {
        app.activity_window->show();
        app.activity_window->raise();
        app.activity_window->activateWindow();
        return;
    }
    auto* win = new ActivityDialog(app);
    win->setObjectName("tlActivityWindow");
    win->setWindowTitle(qs(ui_text("İşlem Akışı")));
    win->resize(1050, 420);
    auto* frame = new QVBoxLayout(win);
    frame->setContentsMargins(10, 10, 10, 10);

    auto* tree = new QTreeWidget(win);
    tree->setObjectName("activityTree");
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setColumnCount(5);
    const char* headings[] = {"Zaman", "Durum", "İşlem", "Detay", "İlerleme"};
    const int widths[] = {90, 110, 220, 480, 100};
    for (int c = 0; c < 5; ++c) {
        set_heading(tree, c, headings[c]);
        tree->setColumnWidth(c, widths[c]);
    }
    tree->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    frame->addWidget(tree, 1);
    {
        // Other threads may change the table under this lock, so the ids and their rows must be
        // read within one hold of it; at() throws for an id that has no row.
        std::lock_guard guard(app.activity_lock);
        for (const auto& id : app.activity_rows.ids()) add_item(win, tree, id, app.activity_rows.at(id));
    }
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(make_button(win, "Temizle", [&app] { app.clear_activity(); }));
    frame->addLayout(actions);

    app.activity_window = win;
    app.activity_tree = tree;
    win->show();
}

void activity_window_append(ManagerApp& app, const std::string& id, const ActivityRow& row) {
    ActivityDialog* dialog = open_dialog(app);
    if (!dialog) return;
    QTreeWidget* tree = app.activity_tree.data();
    // The window may have been opened (and listed the row) after the add was posted.
    QTreeWidgetItem* item = find_item(dialog, id);
    if (item) fill_item(item, id, row);
    else item = add_item(dialog, tree, id, row);
    tree->scrollToItem(item);
}

void activity_window_replace(ManagerApp& app, const std::string& id, const ActivityRow& row) {
    ActivityDialog* dialog = open_dialog(app);
    if (!dialog) return;
    // A late update for a row cleared from the list finds no item and changes nothing on screen.
    if (QTreeWidgetItem* item = find_item(dialog, id)) {
        fill_item(item, id, row);
        app.activity_tree->scrollToItem(item);
    }
}

void activity_window_clear(ManagerApp& app) {
    ActivityDialog* dialog = open_dialog(app);
    if (!dialog) return;
    // tree->clear() deletes the items, so the map must not keep their pointers: a later lookup
    // would otherwise give a deleted item.
    dialog->items.clear();
    app.activity_tree->clear();
}

}  // namespace tessellor
