// Page 4: the tags centre. The page is laid out here; its commands live in
// the other tags_* files of this folder.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/fitted_labels.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_builders.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/shell/wrapping_row.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/lists/list_view.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/tools/tag_list_models.h"
#include "desktop/tools/tags_centre.h"
#include "desktop/tools/tags_page.h"
#include "desktop/tools/tags_workbook_commands.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

namespace tessellor {

namespace {

// Header section numbers of the tag list; they must match the column order of its model, or the
// wrong column would stretch.
constexpr int TAG_COLUMN = 0;
constexpr int TAG_COUNT_COLUMN = 1;

// Puts the command through guard_command under the centre's title, so the page's buttons share one
// handling of their commands. Fetch, apply and the tag operations should get their buttons here
// and not from make_button directly.
QPushButton* command_button(ManagerApp& app, QWidget* parent, const std::string& text, std::function<void()> fn,
                            const std::string& style = {}) {
    return make_button(parent, text, guard_command(app, "tags.center.title", std::move(fn)), style);
}

// Builds the top row and stores its buttons in the page, where the fetch and pending code later
// enable, disable or show them. Everything but the fetch button starts disabled or hidden, because
// nothing is loaded yet.
QWidget* action_bar(ManagerApp& app, TagsPage& page, QWidget* parent) {
    auto* bar = new QWidget(parent);
    auto* row = new WrappingRowLayout(bar, 6);
    row->setContentsMargins(0, 0, 0, 8);
    page.fetch_btn = command_button(app, bar, "tags.center.fetch", [&app] { fetch_tags(app); }, "Primary.TButton");
    page.fetch_btn->setObjectName("tagsFetch");
    row->add_widget(page.fetch_btn);
    page.cancel_fetch_btn = command_button(app, bar, "common.cancel", [&app] { cancel_tags_fetch(app); });
    page.cancel_fetch_btn->setObjectName("tagsCancelFetch");
    // Hidden while no fetch runs. The fetch code receives this button together with the fetch
    // button, through fetch_page in tags_fetch.cpp.
    page.cancel_fetch_btn->setVisible(false);
    row->add_widget(page.cancel_fetch_btn);
    page.new_btn = command_button(app, bar, "tags.center.new_tag", [&app] { create_new_tag(app); });
    page.new_btn->setObjectName("tagsNew");
    page.new_btn->setEnabled(false);
    row->add_widget(page.new_btn);
    auto* status = new ElidedLabel(bar);
    status->setObjectName("tagsStatus");
    style_text(status, TL_MUTED, nullptr, 9);
    // Other code only sets status_var and does not touch the label. The text may be long, such as
    // a fetch error or a count, so the label is an eliding one and takes the spare width of the
    // row.
    page.status_var.subscribe(status, [status](const std::string& v) { status->set_full_text(qs(v)); });
    row->add_widget(status, 1);
    // The function is looked up at the click, not now: export_excel is still empty here and is set
    // at the end of _build_tags_tab_for_app. The test matters because calling an empty
    // std::function throws.
    page.export_btn = command_button(app, bar, "tags.center.export", [&page] {
        if (page.export_excel) page.export_excel();
    });
    page.import_btn = command_button(app, bar, "tags.center.import", [&page] {
        if (page.import_excel) page.import_excel();
    });
    page.apply_btn = command_button(app, bar, "tags.center.apply", [&app] { apply_tags_pending(app); },
                                    "Primary.TButton");
    page.apply_btn->setObjectName("tagsApply");
    // Export and import are enabled by finish_fetch after a successful fetch; the apply button
    // follows the page's staged set through follow_tags_pending.
    for (QPushButton* button : {page.export_btn, page.import_btn, page.apply_btn}) {
        button->setEnabled(false);
        row->add_widget(button);
    }
    return bar;
}

// Shared set-up of both lists. The vertical scroll bar stays visible so that the columns keep
// their widths when filtering or another selection changes the number of rows.
QTreeView* list_view(ListProxy* proxy, QWidget* parent, const char* name) {
    QTreeView* view = make_list_view(parent, proxy);
    view->setObjectName(name);
    view->header()->setSectionsClickable(false);  // headings only
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return view;
}

// Builds the search field and the tag list. Typing sets search_var and runs refresh_tags; the
// proxy then shows the rows that match search_key, and a change of selection fills the product
// side.
QWidget* tag_side(ManagerApp& app, TagsPage& page, QWidget* parent) {
    auto* side = new QWidget(parent);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(6);
    auto* search_row = new QHBoxLayout;
    search_row->addWidget(make_label(side, "tags.center.search"));
    page.search_entry = new QLineEdit(side);
    page.search_entry->setObjectName("tagsSearch");
    // The variable is set before refresh_tags runs, so the refresh sees the new text.
    // guard_command returns a callable, hence the call at the end, which runs it at once. The
    // field is the connection's context, so the connection ends with it.
    QObject::connect(page.search_entry, &QLineEdit::textChanged, page.search_entry, [&app, &page](const QString& text) {
        page.search_var.set(ss(text));
        guard_command(app, "tags.center.title", [&app] { refresh_tags(app); })();
    });
    search_row->addWidget(page.search_entry, 1);
    column->addLayout(search_row);

    // The models and proxies are children of the page, not of this side, so the page's pointers to
    // them hold for as long as the page lives.
    page.tag_model = make_tag_list_model(&page);
    page.tag_proxy = new ListProxy(&page);
    page.tag_proxy->setSourceModel(page.tag_model);
    // An empty search shows all rows; otherwise the row's key must contain search_key. Both are in
    // key form, so the typed text itself must not be compared here. With the search "sale", the
    // key "summer sale" matches at position 7 and stays, while "winter" gives npos and is hidden.
    page.tag_proxy->set_row_filter([&page](int row) {
        return page.search_key.empty() || page.tag_model->row(row).key.find(page.search_key) != std::string::npos;
    });
    page.tags_tree = list_view(page.tag_proxy, side, "tagsTree");
    // The tag takes the room the count leaves, the count keeps its width.
    page.tags_tree->header()->setSectionResizeMode(TAG_COLUMN, QHeaderView::Stretch);
    page.tags_tree->header()->setSectionResizeMode(TAG_COUNT_COLUMN, QHeaderView::Fixed);
    // The tag column stretches to the space left, so there is nothing to scroll to sideways.
    page.tags_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The callback ignores the key it is given: show_selected_tag takes only the app and finds the
    // selection itself, which lets finish_fetch call the same function when the selection has not
    // changed.
    page.tag_selection = new ListSelectionKeeper(page.tags_tree, page.tag_proxy, [&app](const std::string&) {
        guard_command(app, "tags.center.title", [&app] { show_selected_tag(app); })();
    });
    column->addWidget(page.tags_tree, 1);
    return side;
}

// Builds the heading, the four actions and the product list for the selected tag. The heading and
// the count follow selected_var and selected_count_var, so show code needs no access to these
// labels.
QWidget* product_side(ManagerApp& app, TagsPage& page, QWidget* parent) {
    auto* side = new QWidget(parent);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(6, 0, 0, 0);
    column->setSpacing(6);
    auto* heading = new QHBoxLayout;
    auto* selected = new ElidedLabel(side);
    selected->setObjectName("tagsSelected");
    style_text(selected, TL_TEXT, nullptr, 11, true);
    page.selected_var.subscribe(selected, [selected](const std::string& v) { selected->set_full_text(qs(v)); });
    heading->addWidget(selected, 1);
    auto* count = text_label(side, "", TL_MUTED, nullptr, 9);
    count->setObjectName("tagsSelectedCount");
    page.selected_count_var.subscribe(count, [count](const std::string& v) { count->setText(qs(v)); });
    heading->addWidget(count);
    column->addLayout(heading);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(6);
    // These four act on the selected tag and return at once without one. Adding opens a picker of
    // products lacking the tag; the other three work on the products that carry it.
    page.add_products_btn = command_button(app, side, "tags.center.add_products", [&app] { add_products_to_tag(app); });
    page.rename_btn = command_button(app, side, "tags.center.rename", [&app] { rename_tag(app); });
    page.merge_btn = command_button(app, side, "tags.center.merge", [&app] { merge_tag(app); });
    page.delete_btn = command_button(app, side, "tags.center.delete", [&app] { delete_tag(app); }, "Danger.TButton");
    page.add_products_btn->setObjectName("tagsAddProducts");
    page.rename_btn->setObjectName("tagsRename");
    page.merge_btn->setObjectName("tagsMerge");
    page.delete_btn->setObjectName("tagsDelete");
    // Disabled until update_tag_actions finds data and a selection, and again while an operation
    // or a workbook import is being worked out.
    for (QPushButton* button : {page.add_products_btn, page.rename_btn, page.merge_btn, page.delete_btn}) {
        button->setEnabled(false);
        actions->addWidget(button);
    }
    // Takes the spare width, so the buttons stay together at the left.
    actions->addStretch(1);
    column->addLayout(actions);

    page.products_model = make_tag_products_model(&page);
    page.products_proxy = new ListProxy(&page);
    page.products_proxy->setSourceModel(page.products_model);
    page.tags_products_tree = list_view(page.products_proxy, side, "tagsProductsTree");
    // Both columns share the room the window gives; the list scrolls sideways below their widths.
    page.tags_products_tree->header()->setStretchLastSection(true);
    page.tags_products_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->addWidget(page.tags_products_tree, 1);
    return side;
}

}  // namespace

// Builds the page once for the window and connects it to the app's reset and pending hooks. Qt's
// parent chain owns the page through the tab; app.tags_page is a plain pointer to it.
void _build_tags_tab_for_app(ManagerApp& app) {
    QWidget* tab = app._add_page("tags.center.title");
    auto* page = new TagsPage(tab);
    // The centre's functions reach the page through this pointer, and fetch_tags and
    // apply_tags_pending do nothing while it is null.
    app.tags_page = page;
    page->status_var.set(ui_text("tags.center.not_loaded"));
    page->selected_var.set(ui_text("tags.center.select_tag"));

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    app._build_page_banner(page, "tags.center.title", "tags.center.subtitle");
    column->addWidget(action_bar(app, *page, page));
    auto* split = new QSplitter(Qt::Horizontal, page);
    split->setObjectName("tagsSplit");
    split->setChildrenCollapsible(false);
    split->addWidget(tag_side(app, *page, split));
    split->addWidget(product_side(app, *page, split));
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 4);
    // Agrees with the stretch factors 2 and 4, a ratio of one to two. At about 900 pixels the tag
    // side gets near 300 and the product side near 600, and later resizing keeps that ratio.
    split->setSizes({200, 400});  // kept as proportions until the page is laid out
    column->addWidget(split, 1);
    tab->layout()->addWidget(page);

    // Fills the two functions that the export and import buttons look up at the click.
    // finish_fetch also enables those buttons only when the functions are set, so this must be
    // done before the first fetch ends.
    page->export_excel = [&app] { export_tags_excel(app); };
    page->import_excel = [&app] { import_tags_excel(app); };
    // Run by the store-session reset, so tags read from one store do not stay on the page for the
    // next.
    app.page_session_resets["tags"] = [&app] { reset_tags_page(app); };
    // Called with the prefix of the controls that were updated. Only "product" matters here,
    // because tag changes are staged as product plans; other prefixes leave the page alone.
    app.pending_control_followers["tags"] = [&app](const std::string& prefix) {
        if (prefix == "product") follow_tags_pending(app);
    };
}

}  // namespace tessellor
