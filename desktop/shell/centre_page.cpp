/*
 * Provides the skeleton of a catalog page: a bare column, and builders that leave the main widgets
 * they create in the page's members. Some builders rely on what others left there:
 * attach_detail_filters registers the toggle from build_search_row, connect_list uses the proxy
 * from build_ticked_list, and place_split needs the splitter from start_split, so they must be
 * called in that order. User actions flow from the widgets into text variables and into callbacks
 * supplied by the caller.
 */
#include "desktop/shell/centre_page.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/lists/list_model.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/lists/list_view.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/seo/score_header.h"
#include "desktop/shell/centre_widgets.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_scaffolding.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/shell/widget_behaviours.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>

#include <algorithm>

namespace tessellor {

CentrePage::CentrePage(QWidget* parent) : QWidget(parent) {
    setObjectName("tlContent");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

void CentrePage::connect_list(ManagerApp& app, QTreeView* list, ListModelBase* model, TextVar& ticked_count,
                              std::function<void()> on_select,
                              std::function<void(const std::string& column_id)> sort_by_heading) {
    // The keeper is given the proxy, which must exist by now. The id it reports is ignored, so
    // on_select has to find the current selection by itself.
    selection = new ListSelectionKeeper(list, proxy, [&app, on_select = std::move(on_select)](const std::string&) {
        guard_command(app, "Hata", on_select)();
    });
    // Runs only when ticks change, so ticked_count keeps the caller's text until then; three
    // ticked ids give the translated "Seçili:" followed by 3.
    QObject::connect(model, &ListModelBase::ticks_changed, this, [&ticked_count, model] {
        ticked_count.set(ui_text("Seçili:") + " " + std::to_string(model->ticked_ids().size()));
    });
    QObject::connect(list->header(), &QHeaderView::sectionClicked, this,
                     [&app, model, sort = std::move(sort_by_heading)](int section) {
                         const auto& columns = model->columns();
                         // The header reports the logical section, which stays the index into
                         // columns even if headings are moved; a number outside the list is
                         // ignored before it is used as an index.
                         if (section < 0 || section >= static_cast<int>(columns.size())) return;
                         guard_command(app, "Hata", [sort, id = std::string(columns[static_cast<std::size_t>(section)].id)] {
                             sort(id);
                         })();
                     });
}

QHBoxLayout* CentrePage::build_search_row(ManagerApp& app, QWidget* holder, const Search& search) {
    auto* row = row_layout(holder);
    row->addWidget(make_label(holder, "Ara"));
    TextVar& text = *search.text;
    search_entry = new QLineEdit(holder);
    search_entry->setObjectName(search.entry_name);
    search_entry->setText(qs(text.get()));
    // textEdited fires for typing but not for setText, so a value written back by the subscription
    // below does not start another round. The variable is captured by reference and must outlive
    // the entry.
    QObject::connect(search_entry, &QLineEdit::textEdited, search_entry,
                     [&app, &text, key = std::string(search.debounce_key), apply = search.apply](const QString& typed) {
                         text.set(ss(typed));
                         _debounced_ui_call_for_app(app, key, apply);
                     });
    text.subscribe(search_entry, [entry = search_entry](const std::string& v) {
        // While the user types, the variable already equals the entry's text; setting it again
        // would throw the cursor to the end.
        if (ss(entry->text()) != v) entry->setText(qs(v));
    });
    row->addWidget(search_entry, 1);
    filter_toggle = make_button(holder, "Detaylı Filtreler",
                                [&app, key = std::string(search.filters_key)] { _toggle_detail_filters(app, key); });
    row->addWidget(filter_toggle);
    return row;
}

QWidget* CentrePage::attach_detail_filters(ManagerApp& app, const std::string& filters_key, QWidget* details) {
    filter_details = details;
    filter_details->setVisible(false);
    // The false records the hidden state set just above, and the two must agree for the first
    // press of the toggle to show the filters.
    app._detail_filters[filters_key] = {false, filter_details, filter_toggle};
    return filter_details;
}

CentrePage::FilterGrid CentrePage::build_filter_grid(ManagerApp& app, QWidget* parent, const QMargins& margins,
                                                     std::initializer_list<FilterChoice> choices,
                                                     std::function<void()> apply, std::function<void()> reset) {
    auto* frame = new QWidget(parent);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(margins);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    int r = 0;
    for (const auto& choice : choices) {
        auto* label = make_label(frame, choice.label);
        // One fixed width for the labels lines up the boxes: at an average character width of 7
        // pixels it is 77.
        label->setFixedWidth(label->fontMetrics().averageCharWidth() * 11);
        grid->addWidget(label, r, 0);
        QComboBox* combo = make_combobox(frame, *choice.values, choice.var);
        // activated fires only when the user picks an entry, so changing a box from code does not
        // apply the filters. apply is copied, not moved, because the next choice needs it too.
        QObject::connect(combo, &QComboBox::activated, combo, guard_command(app, "Hata", apply));
        grid->addWidget(combo, r, 1);
        *choice.combo = combo;
        ++r;
    }
    grid->setColumnStretch(1, 1);
    auto* reset_button = make_button(frame, "Filtreleri Temizle", std::move(reset));
    // r now equals the number of choices: after two of them in rows 0 and 1, the button goes to
    // row 2.
    grid->addWidget(reset_button, r, 0, 1, 2);
    return {frame, reset_button};
}

QWidget* CentrePage::build_tick_row(QWidget* parent, TextVar& ticked_count, std::function<void()> tick_shown,
                                    std::function<void()> clear_ticks) {
    auto* ticks = new QWidget(parent);
    auto* tick_row = row_layout(ticks);
    select_visible_button = make_button(ticks, "Görünenleri Seç", std::move(tick_shown));
    clear_selection_button = make_button(ticks, "Seçimi Temizle", std::move(clear_ticks));
    tick_row->addWidget(select_visible_button);
    tick_row->addWidget(clear_selection_button);
    tick_row->addStretch(1);
    tick_row->addWidget(bound_label(ticks, ticked_count, TL_TEXT, true));
    return ticks;
}

QTreeView* CentrePage::build_ticked_list(QWidget* pane, QAbstractItemModel* model, const char* name) {
    proxy = new ListProxy(this);
    proxy->setSourceModel(model);
    QTreeView* view = make_list_view(pane, proxy);
    view->setObjectName(name);
    install_tick_click(view);
    return view;
}

void CentrePage::start_split() {
    split = new QSplitter(Qt::Horizontal, this);
    // Dragging the handle can shrink a pane to its minimum size but not make it vanish.
    split->setChildrenCollapsible(false);
}

void CentrePage::place_split(const QTreeView* list, const ListModelBase& model) {
    // Both panes must already be in the splitter, since stretch factors and sizes apply to the
    // widgets it holds.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 5);
    int list_width = list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth() + 6;
    for (const auto& column : model.columns()) list_width += column.width;
    constexpr int ROOM = 1130;  // the page's width in the window's first size
    // Columns of 400 pixels, a 17-pixel scroll bar, 1-pixel frames and the 6 spare pixels make
    // 425, so the split starts at 425 and 705; a list needing 900 is held to 565, leaving 565 for
    // the editor.
    split->setSizes({std::min(list_width, ROOM / 2), ROOM - std::min(list_width, ROOM / 2)});
    // The cast relies on the constructor having installed a box layout; replacing that layout with
    // another kind would break it.
    static_cast<QBoxLayout*>(layout())->addWidget(split, 1);
}

QWidget* CentrePage::build_editor_pane(ManagerApp& app, QWidget* parent, const char* score_area,
                                       const char* prompt_key, const char* badge_key,
                                       const std::function<QGroupBox*(QWidget* pane)>& build_editor) {
    auto* pane = new QWidget(parent);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(6, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(_create_seo_score_header(app, pane, score_area, prompt_key, badge_key));
    // build_editor is called once, right here, and must return a frame; it is not kept, so the
    // caller's function need not outlive this call.
    editor_frame = build_editor(pane);
    column->addWidget(editor_frame, 1);
    return pane;
}

}  // namespace tessellor
