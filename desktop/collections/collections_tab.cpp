// Page 1: the collections centre. The page is laid out here; its commands
// live in the other files of this folder.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/collections/collection_editor.h"
#include "desktop/collections/collection_list_model.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/collections/collections_page.h"
#include "desktop/collections/collections_tick_filter.h"
#include "desktop/shell/centre_widgets.h"
#include "desktop/shell/fitted_labels.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_builders.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/split_sizes.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/shell/widget_behaviours.h"
#include "desktop/shell/wrapping_row.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace tessellor {

namespace {

// Builds the collections page: a banner and action row on top, below them a splitter with the
// filterable list on the left and the scrolling editor on the right. _build_collections_tab
// creates the page and sets its text variables first, then the helpers create widgets, store the
// ones needed later in the page's fields and connect them to the centre's functions. User input
// goes into a page variable or the model, and a redraw reads it from there. The hooks and the
// first redraw come last, because they need the finished page.
constexpr int LIST_WIDTHS[CollectionListModel::COLUMN_COUNT] = {42, 225, 80, 58, 70, 105};

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    // The colour is set by style sheet on the line itself, so it takes the theme's border colour.
    line->setStyleSheet(QStringLiteral("color: %1;").arg(TL_BORDER));
    return line;
}

// A one-line grey text that follows var and ends in "…" when it lacks room.
ElidedLabel* elided_text(QWidget* parent, TextVar& var, const char* colour, const char* name) {
    auto* label = new ElidedLabel(parent);
    label->setObjectName(name);
    style_text(label, colour, nullptr, 9);
    var.subscribe(label, [label](const std::string& v) { label->set_full_text(qs(v)); });
    return label;
}

// A read-only choice box that may be narrower than its longest choice.
void let_shrink(QComboBox* combo) {
    // By default a box asks for room for its longest choice; here six characters are enough, so
    // the long sort names do not force the list pane wide.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(6);
}

// Puts the callback through guard_command, so the buttons made here share one way of being run
// instead of connecting a bare function.
QPushButton* command_button(ManagerApp& app, QWidget* parent, const std::string& text, std::function<void()> fn,
                            const std::string& style = {}) {
    return make_button(parent, text, guard_command(app, "Hata", std::move(fn)), style);
}

// Creates the row of page-wide commands from left to right in the order they are added; the
// wrapping layout breaks it into further lines when the window is narrow. The sync, export and
// import buttons are kept in the page, the apply and discard buttons in app.
QWidget* action_row(ManagerApp& app, CollectionsPage& page, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new WrappingRowLayout(row, 6);
    layout->setContentsMargins(0, 0, 0, 8);
    page.sync_btn = add_sync_commands(app, row, layout, app.collection_sync_var, [&app] { load_collections(app); }, 1,
                                      "collectionSyncLabel");
    layout->add_widget(separator(row));
    page.export_btn = command_button(app, row, "Excel Çıktısı", [&app] { export_collections_excel(app); });
    page.import_btn = command_button(app, row, "Excel Yükle / Önizle", [&app] { load_excel_changes(app); });
    layout->add_widget(page.export_btn);
    layout->add_widget(page.import_btn);
    layout->add_widget(separator(row));
    // The two button fields passed last have to be filled by the time this call returns, as they
    // are dereferenced right below.
    add_pending_commands(
        app, row, layout, [&app] { apply_pending_collection_changes(app); },
        [&app] { discard_collection_changes(app); }, app.apply_collection_pending_btn,
        app.discard_collection_pending_btn);
    app.apply_collection_pending_btn->setObjectName("collectionApply");
    app.discard_collection_pending_btn->setObjectName("collectionDiscard");
    // Starts with the variable's present text and then follows its changes, so the label is right
    // from the start.
    auto* selection = text_label(row, page.selection_var.get(), TL_TEXT, nullptr, 9, true);
    selection->setObjectName("collectionSelection");
    page.selection_var.subscribe(selection, [selection](const std::string& v) { selection->setText(qs(v)); });
    layout->add_widget(selection);
    return row;
}

// Places one label and its box in the first grid row. column counts such pairs, not grid columns:
// pair 2 puts the label in grid column 4 and the box in column 5.
QComboBox* filter_choice(QWidget* parent, QGridLayout* grid, int column, const std::string& label,
                         const std::vector<std::string>& values, TextVar& var, std::function<void()> on_choice) {
    grid->addWidget(make_label(parent, label), 0, column * 2);
    auto* combo = make_combobox(parent, values, &var);
    let_shrink(combo);
    // activated fires for a choice made by the user, not for one set from code, so resetting
    // several filters by program does not redraw once per box.
    QObject::connect(combo, &QComboBox::activated, combo, [on_choice = std::move(on_choice)](int) { on_choice(); });
    grid->addWidget(combo, 0, column * 2 + 1);
    return combo;
}

// The grid is six columns wide: three filter pairs in the first row; in the second the sort label
// in column 0, its box across 1 to 3 and the reset button across 4 and 5.
QWidget* detail_filters(ManagerApp& app, CollectionsPage& page, QWidget* parent) {
    auto* frame = new QWidget(parent);
    frame->setObjectName("collectionFilterDetails");
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // One guarded redraw is shared by the three filter boxes; it reads their variables afresh, so
    // it need not know which one changed.
    const auto redraw = guard_command(app, "Hata", [&app] { apply_collection_filters(app); });
    page.type_filter_combo =
        filter_choice(frame, grid, 0, "Tip", {"Tümü", "Otomatik", "Manuel"}, page.collection_type_filter_var, redraw);
    page.score_filter_combo = filter_choice(frame, grid, 1, "Puan", {"Tümü", "0-39", "40-69", "70-100"},
                                            page.collection_score_filter_var, redraw);
    page.health_filter_combo =
        filter_choice(frame, grid, 2, "Durum", {"Tümü", "SEO eksiği", "Görselsiz", "Boş koleksiyon", "Eksiksiz 100"},
                      page.collection_health_filter_var, redraw);
    grid->addWidget(make_label(frame, "Sırala"), 1, 0);
    page.sort_combo = make_combobox(frame,
                                    {"Ad A→Z", "Ad Z→A", "Ürün çok→az", "Ürün az→çok", "Puan yüksek→düşük",
                                     "Puan düşük→yüksek"},
                                    &page.collection_sort_var);
    let_shrink(page.sort_combo);
    // activated also fires when the mode already shown is picked again, which gives the user a way
    // back from a heading sort to that same mode.
    QObject::connect(page.sort_combo, &QComboBox::activated, page.sort_combo,
                     guard_command(app, "Hata", [&app, &page] {
                         // Cleared before the redraw, because a heading sort that is still set
                         // would stand in place of the chosen mode.
                         page.collection_heading_sort.reset();
                         apply_collection_filters(app);
                     }));
    grid->addWidget(page.sort_combo, 1, 1, 1, 3);
    grid->addWidget(command_button(app, frame, "Filtreleri Temizle", [&app] { reset_collection_filters(app); }), 1, 4,
                    1, 2);
    // Hidden at first, in step with collection_filters_expanded, which starts as false; the two
    // have to change together.
    frame->setVisible(false);
    page.filter_details = frame;
    return frame;
}

// Binds the search field and search_var both ways. Typing sets the variable at once and delays the
// filtering; a change of the variable from code is written into the field without starting a
// search.
QWidget* search_frame(ManagerApp& app, CollectionsPage& page, QWidget* parent) {
    auto* frame = new QWidget(parent);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 6);
    row->setSpacing(6);
    row->addWidget(make_label(frame, "Ara"));
    page.search_entry = new QLineEdit(frame);
    page.search_entry->setObjectName("collectionSearch");
    page.search_var.subscribe(page.search_entry, [entry = page.search_entry](const std::string& v) {
        // setText moves the cursor to the end. Without this comparison a letter typed in the
        // middle of a word would come back through the variable and throw the cursor out of place.
        if (ss(entry->text()) != v) entry->setText(qs(v));
    });
    // textEdited is sent for typing only, not for setText, so the subscription above cannot set
    // off a loop.
    QObject::connect(page.search_entry, &QLineEdit::textEdited, page.search_entry, [&app, &page](const QString& text) {
        page.search_var.set(ss(text));
        // The fixed key ties the keystrokes together as one delayed call, so fast typing does not
        // filter the list for each letter. The call reads search_var when it runs and so sees the
        // latest text.
        _debounced_ui_call_for_app(app, "collection-search", [&app] { apply_collection_filters(app); });
    });
    row->addWidget(page.search_entry, 1);
    page.filter_toggle_btn =
        command_button(app, frame, "Detaylı Filtreler ▾", [&app] { toggle_collection_filters(app); });
    row->addWidget(page.filter_toggle_btn);
    return frame;
}

QWidget* selection_bar(ManagerApp& app, CollectionsPage& page, QWidget* parent) {
    auto* bar = new QWidget(parent);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 6);
    row->setSpacing(6);
    row->addWidget(command_button(app, bar, "Görünenleri Seç", [&app] { select_visible_collections(app); }));
    row->addWidget(command_button(app, bar, "Seçimi Temizle", [&app] { clear_collection_selection(app); }));
    page.quick_add_btn = command_button(app, bar, "+ Hızlı Koleksiyon Ekle", [&app] { quick_add_collection(app); });
    row->addWidget(page.quick_add_btn);
    auto* visible = elided_text(bar, page.collection_visible_var, TL_MUTED, "collectionVisible");
    visible->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stretch gives this label whatever the buttons leave; it shortens its text instead of
    // pushing them aside.
    row->addWidget(visible, 1);
    return bar;
}

// Stacks the view on a proxy on the model. Ticks are kept in the model and are separate from the
// view's selection: the single selected row decides what the editor opens, the ticks decide what
// bulk commands such as the export take.
QTreeView* collection_list(ManagerApp& app, CollectionsPage& page, QWidget* parent) {
    page.model = new CollectionListModel(&page);
    page.proxy = new CollectionListProxy(page.model, &page);
    auto* list = new QTreeView(parent);
    list->setObjectName("collectionTree");
    list->setModel(page.proxy);
    list->setRootIsDecorated(false);
    // Lets the view measure one row and assume the rest are equal, which keeps long lists quick to
    // lay out.
    list->setUniformRowHeights(true);
    list->setItemsExpandable(false);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view must not sort by itself: the order comes from the centre's own sort, and a heading
    // click is passed on to it below.
    list->setSortingEnabled(false);
    QHeaderView* header = list->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(30);
    // A fixed column is never narrower than its heading (bold 9 point, 9 px padding on each side).
    const QFontMetrics heading_metrics(tl_font(9, true));
    for (int c = 0; c < CollectionListModel::COLUMN_COUNT; ++c) {
        // The title column takes the width the others leave, so its entry in LIST_WIDTHS does not
        // fix its size here and counts only towards the natural width of the pane.
        header->setSectionResizeMode(c, c == CollectionListModel::TITLE ? QHeaderView::Stretch : QHeaderView::Fixed);
        const QString heading = page.model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // Takes the larger of the planned width and the heading with its padding, two 9 px sides
        // and 2 px to spare. For a planned 80, a 50 px heading stays at 80 and a 75 px heading
        // widens the column to 95.
        header->resizeSection(c, std::max(LIST_WIDTHS[c], heading_metrics.horizontalAdvance(heading) + 20));
    }
    // The guarded command is built and called on each click, because the section is known only
    // then.
    QObject::connect(header, &QHeaderView::sectionClicked, list, [&app](int section) {
        guard_command(app, "Hata", [&app, section] {
            sort_collections_from_heading(app, CollectionListModel::column_name(section));
        })();
    });
    // setModel creates the selection model, so this has to come after it; setting another model
    // later would leave the connection on the old one.
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, list,
                     guard_command(app, "Hata", [&app] { on_collection_select(app); }));
    install_collection_tick_filter(app, list);
    // Recounts from the model on each change instead of adding and subtracting, so the text cannot
    // drift from the real ticks.
    QObject::connect(page.model, &CollectionListModel::ticks_changed, list, [&page] {
        page.selection_var.set(collection_selection_text(page.model->ticked_ids().size()));
    });
    page.col_tree = list;
    return list;
}

// Search, filters and selection bar keep their natural height; the list alone has a stretch and
// takes the rest, also when the detail filters are shown or hidden.
QWidget* list_side(ManagerApp& app, CollectionsPage& page, QWidget* parent) {
    auto* side = new QWidget(parent);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(0);
    column->addWidget(search_frame(app, page, side));
    column->addWidget(detail_filters(app, page, side));
    column->addWidget(selection_bar(app, page, side));
    column->addWidget(collection_list(app, page, side), 1);
    return side;
}

// Puts the editor in a scroll area so that a form taller than the window stays reachable.
QWidget* editor_side(ManagerApp& app, CollectionsPage& page, QWidget* parent) {
    auto* canvas = new QScrollArea(parent);
    canvas->setObjectName("collectionDetailCanvas");
    // The frame follows the width of the view; without it the form would keep its own size when
    // the splitter is moved.
    canvas->setWidgetResizable(true);
    canvas->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);  // only in a very narrow window
    canvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    canvas->setFrameShape(QFrame::NoFrame);
    auto* frame = new QWidget(canvas);
    frame->setObjectName("collectionDetailFrame");
    auto* margins = new QVBoxLayout(frame);
    margins->setContentsMargins(10, 0, 10, 10);
    page.editor = new CollectionEditor(app, frame);
    margins->addWidget(page.editor);
    // Takes up spare height below the editor, so a short form stays at the top instead of being
    // spread out.
    margins->addStretch(1);
    canvas->setWidget(frame);
    page.detail_canvas = canvas;
    _bind_canvas_mousewheel_tree(canvas, frame);
    return canvas;
}

}  // namespace

void _build_collections_tab(ManagerApp& app) {
    QWidget* tab = app._add_page("Koleksiyonlar");
    auto* page = new CollectionsPage(tab);
    // Set before the helpers run, because the centre's functions find the page through this field.
    app.collections_page = page;
    // The variables get their first values before any widget exists, so boxes and labels are
    // created showing them. The filters start on the choice that lets all records through.
    page->search_var.set("");
    page->collection_type_filter_var.set(ui_text("Tümü"));
    page->collection_score_filter_var.set(ui_text("Tümü"));
    page->collection_health_filter_var.set(ui_text("Tümü"));
    page->collection_sort_var.set(ui_text("Ad A→Z"));
    page->selection_var.set(ui_text("Seçili: 0"));
    page->collection_visible_var.set(ui_text("Gösterilen: 0"));

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The banner is given the addresses of the page's summary variables, so later counts reach its
    // tiles through them.
    app._build_page_banner(page, "Koleksiyon Merkezi",
                           "Ara, düzenle, Excel ile çalış; sonra tüm bekleyen değişiklikleri tek onayla Shopify'a uygula.",
                           {{"TOPLAM", &page->summary_total_var, "#4F81BD"},
                            {"OTOMATİK", &page->summary_auto_var, "#70AD47"},
                            {"MANUEL", &page->summary_manual_var, "#8064A2"},
                            {"İLGİLENİLECEK", &page->summary_attention_var, "#ED7D31"}},
                           [&app] { show_collection_help(app); });
    column->addWidget(action_row(app, *page, page));

    auto* split = new QSplitter(Qt::Horizontal, page);
    split->setObjectName("collectionSplit");
    split->setChildrenCollapsible(false);
    // The order of adding fixes the pane numbers used by the stretch factors: 0 is the list, 1 the
    // editor.
    split->addWidget(list_side(app, *page, split));
    split->addWidget(editor_side(app, *page, split));
    // The list takes the width of its columns, the editor the rest; a wider
    // window gives 3 parts of its extra width to the list and 5 to the editor.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 5);
    // The planned widths add up to 580, so the list starts at 604. In a pane 1400 px wide that
    // leaves 796 for the editor. Changing LIST_WIDTHS therefore moves the splitter too.
    int list_width = 24;
    for (const int w : LIST_WIDTHS) list_width += w;
    // The list takes its natural width the first time the pane is laid out.
    size_split_on_first_layout(
        split, [list_width](int width) { return QList<int>{list_width, width - list_width}; }, list_width);
    column->addWidget(split, 1);
    tab->layout()->addWidget(page);

    // The index is this page's number; a redraw of the catalogue pages reaches the collection list
    // through this entry.
    app.catalog_page_redraws[1] = [&app] { refresh_collection_list(app); };
    // The window's apply command (the tools' pages start the run through it).
    app.hooks.apply_pending_collection_changes = [&app] { apply_pending_collection_changes(app); };
    // Called without an id, so it brings the pending summary and the buttons up to date but no
    // single row.
    app.update_pending_collection_ui = [&app] { _update_pending_collection_ui(app); };
    _update_pending_controls(app, "collection");
    // Comes last: the redraw works on the page's model, list and labels, which now all exist.
    refresh_collection_list(app);
}

}  // namespace tessellor
