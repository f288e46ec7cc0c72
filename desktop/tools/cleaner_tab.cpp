// Page 6: the catalog cleaner. The page is laid out here; its commands live
// in the other cleaner files of this folder.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/shell/fitted_labels.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_builders.h"
#include "desktop/shell/page_scaffolding.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/split_sizes.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/shell/widget_behaviours.h"
#include "desktop/shell/wrapping_row.h"
#include "desktop/tools/cleaner_affected_model.h"
#include "desktop/tools/cleaner_centre.h"
#include "desktop/tools/cleaner_commands.h"
#include "desktop/tools/cleaner_issue_model.h"
#include "desktop/tools/cleaner_page.h"
#include "desktop/tools/headings_list.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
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

// Buttons, the group filter, both selection signals and the double click on this page pass their
// action through guard_command with the page's title. A new control that runs a command should
// take the same way.
QPushButton* command_button(ManagerApp& app, QWidget* parent, const std::string& text, std::function<void()> fn,
                            const std::string& style = {}) {
    return make_button(parent, text, guard_command(app, "cleaner.title", std::move(fn)), style);
}

// A button that runs one of the commands another area registers
// (_set_cleaner_commands_for_app enables it).
QPushButton* registered_button(ManagerApp& app, QWidget* parent, const std::string& text,
                               std::function<void()> CleanerCommands::*command) {
    // The member pointer is followed at the click, not when the button is made. This matters
    // because the build installs the commands after the buttons exist; a copy taken here would
    // miss them. A command that is still empty does nothing.
    return command_button(app, parent, text, [&app, command] {
        if (const auto& run = app.cleaner_commands.*command) run();
    });
}

// A label that follows var.
QLabel* bound_label(QWidget* parent, TextVar& var, const char* colour, const char* background, double size,
                    bool bold, int wrap_px = 0) {
    // The label starts with the var's present text and then takes each new value through the
    // subscription. Values are shown as they come, without a ui_text lookup, so whoever sets the
    // var must give it finished text and not a key.
    auto* label = text_label(parent, var.get(), colour, background, size, bold, wrap_px);
    var.subscribe(label, [label](const std::string& v) { label->setText(qs(v)); });
    return label;
}

// One step of the strip: a numbered badge of fixed width and a text that takes the rest of the
// step's width and wraps there.
QWidget* workflow_step(QWidget* parent, const char* number, const std::string& text_key) {
    auto* step = new QWidget(parent);
    auto* row = new QHBoxLayout(step);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* badge = text_label(step, number, "#FFFFFF", TL_GREEN, 9, true);
    badge->setAlignment(Qt::AlignCenter);
    // The width is measured from two digits in the badge's own font plus 8 pixels, not from the
    // number itself, so the badges of all steps are equally wide and their texts start at the same
    // offset.
    badge->setFixedWidth(QFontMetrics(tl_font(9, true)).horizontalAdvance("00") + 8);
    row->addWidget(badge);
    auto* text = text_label(step, ui_text(text_key), TL_TEXT, nullptr, 9, true);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    return step;
}

// Lays the three steps side by side with equal stretch. The arrows between them have no stretch,
// so extra width goes to the step texts.
QWidget* workflow_strip(QWidget* parent) {
    auto* strip = new QFrame(parent);
    strip->setObjectName("cleanerWorkflow");
    // The rule names this one frame. QLabel is a QFrame too, so a plain QFrame rule would also
    // draw the border and background on the labels inside the strip.
    strip->setStyleSheet(QStringLiteral("QFrame#cleanerWorkflow { background: #F7FAF9; border: 1px solid %1; }")
                             .arg(TL_BORDER));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(8);
    const std::pair<const char*, const char*> steps[] = {
        {"1", "cleaner.workflow.step1"}, {"2", "cleaner.workflow.step2"}, {"3", "cleaner.workflow.step3"}};
    for (const auto& [number, text] : steps) {
        // Compares the pointers, not the texts: number is the very pointer stored in the array, so
        // it equals steps[0].first in the first pass only. The arrows therefore stand before steps
        // 2 and 3, giving 1 → 2 → 3.
        if (number != steps[0].first) row->addWidget(text_label(strip, "→", TL_MUTED, nullptr, 12, true));
        row->addWidget(workflow_step(strip, number, text), 1);
    }
    return strip;
}

// Builds the row of page-wide commands with the last sync and the pending count. It also creates
// the two text vars that app owns, each before the label that subscribes to it, so code that sets
// these vars can run only after this row is built.
QWidget* action_row(ManagerApp& app, CleanerPage& page, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new WrappingRowLayout(row, 6);
    layout->setContentsMargins(0, 8, 0, 8);
    page.sync_btn = registered_button(app, row, "cleaner.sync", &CleanerCommands::sync);
    page.sync_btn->setObjectName("cleanerSync");
    layout->add_widget(page.sync_btn);
    // Until a sync time is set, the text is the sync.last sentence with the sync.never words in
    // the place of the time.
    app.cleaner_sync_var = std::make_unique<TextVar>(ui_text("sync.last", {{"time", ui_text("sync.never")}}));
    auto* sync_label = new ElidedLabel(row);
    sync_label->setObjectName("cleanerSyncLabel");
    style_text(sync_label, TL_MUTED, nullptr, 9);
    // This label takes its text through set_full_text, so bound_label, which calls setText, can't
    // be used for it.
    app.cleaner_sync_var->subscribe(sync_label, [sync_label](const std::string& v) { sync_label->set_full_text(qs(v)); });
    layout->add_widget(sync_label, 1);
    // Runs the same refresh as the search box, the group filter and the page redraw, so the list
    // is rebuilt by one path whatever asked for it.
    page.analyze_btn = command_button(app, row, "cleaner.analyze", [&app] { _refresh_cleaner_list_for_app(app); });
    page.analyze_btn->setObjectName("cleanerAnalyze");
    layout->add_widget(page.analyze_btn);
    page.import_btn = registered_button(app, row, "cleaner.excel.import", &CleanerCommands::import_excel);
    page.import_btn->setObjectName("cleanerImport");
    layout->add_widget(page.import_btn);
    auto* apply = command_button(app, row, "cleaner.apply_pending", [&app] { app.apply_product_pending_changes(); },
                                 "Primary.TButton");
    apply->setObjectName("cleanerApply");
    // Starts disabled, matching the pending count of 0 below. The pointer is kept on app and not
    // on the page, and the build calls _update_pending_controls for products once the page is
    // complete.
    apply->setEnabled(false);
    app.cleaner_apply_btn = apply;
    layout->add_widget(apply);
    app.cleaner_pending_var = std::make_unique<TextVar>(ui_text("cleaner.pending", {{"count", "0"}}));
    auto* pending = bound_label(row, *app.cleaner_pending_var, TL_GREEN, nullptr, 9, true);
    pending->setObjectName("cleanerPending");
    pending->setAlignment(Qt::AlignRight | Qt::AlignVCenter);  // at the right end, also on a line of its own
    layout->add_widget(pending, 1);
    return row;
}

// Must run before filter_row, which registers the toggle button made here.
QWidget* search_card(ManagerApp& app, CleanerPage& page, QWidget* parent) {
    QGroupBox* card = make_label_frame(parent, "Ara", "Card.TLabelframe");
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(8, 4, 8, 8);
    row->setSpacing(6);
    page.search_entry = new QLineEdit(card);
    page.search_entry->setObjectName("cleanerSearch");
    // textEdited reports the user's typing only; a setText from code neither changes the search
    // var nor starts a refresh. The var is set at once, while the refresh goes through the
    // debounce under its own key, so it reads the newest text when it runs.
    QObject::connect(page.search_entry, &QLineEdit::textEdited, page.search_entry, [&app, &page](const QString& text) {
        page.cleaner_search_var.set(ss(text));
        _debounced_ui_call_for_app(app, "cleaner-search", [&app] { _refresh_cleaner_list_for_app(app); });
    });
    row->addWidget(page.search_entry, 1);
    page.filter_toggle_btn =
        command_button(app, card, "Detaylı Filtreler", [&app] { _toggle_detail_filters(app, "cleaner"); });
    page.filter_toggle_btn->setObjectName("cleanerFilterToggle");
    row->addWidget(page.filter_toggle_btn);
    return card;
}

// Builds the row that the filter toggle opens and registers it in app's detail filters. The toggle
// pointer is copied from the page, so search_card has to have run already.
QWidget* filter_row(ManagerApp& app, CleanerPage& page, QWidget* parent) {
    auto* frame = new QWidget(parent);
    frame->setObjectName("cleanerFilterDetails");
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 6, 0, 0);
    row->setSpacing(6);
    row->addWidget(make_label(frame, "cleaner.filter.group"));
    // The combo is tied to the page's group filter var, which the build sets to the translated
    // first choice before this row is made.
    page.group_filter_combo = make_combobox(
        frame, {"Tümü", "cleaner.group.bulk", "cleaner.group.choice", "cleaner.group.review"},
        &page.cleaner_group_filter_var);
    page.group_filter_combo->setObjectName("cleanerGroupFilter");
    // activated comes from the user's choice, also when the same entry is picked again. Changing
    // the combo from code starts no refresh.
    QObject::connect(page.group_filter_combo, &QComboBox::activated, page.group_filter_combo,
                     guard_command(app, "cleaner.title", [&app] { _refresh_cleaner_list_for_app(app); }));
    row->addWidget(page.group_filter_combo);
    row->addStretch(1);
    // The hidden frame and expanded = false below describe the same state; change them together,
    // or the toggle starts from a state the page doesn't show.
    frame->setVisible(false);
    page.filter_details = frame;
    auto& filters = app._detail_filters["cleaner"];
    filters.details = frame;
    filters.toggle = page.filter_toggle_btn;
    filters.expanded = false;
    return frame;
}

// The model has to be set before the header and selection lines that follow: the sections exist
// only with a model, and setModel gives the view a new selection model, which would leave an
// earlier connection on the old one.
QTreeView* issue_list(ManagerApp& app, CleanerPage& page, QWidget* parent) {
    page.issue_model = new CleanerIssueModel(&page);
    QTreeView* list = headings_only_list(parent, "cleanerIssueTree");
    list->setRootIsDecorated(true);  // the group rows open and close
    list->setItemsExpandable(true);
    list->setModel(page.issue_model);
    QHeaderView* header = list->header();
    // The stretched column takes what the other two leave. In a header 600 pixels wide that is 600
    // - 72 - 165 = 363; the user can drag the border of the action column, but not that of the
    // affected count.
    header->setSectionResizeMode(CleanerIssueModel::ISSUE, QHeaderView::Stretch);
    header->setSectionResizeMode(CleanerIssueModel::AFFECTED, QHeaderView::Fixed);
    header->setSectionResizeMode(CleanerIssueModel::ACTION, QHeaderView::Interactive);
    header->resizeSection(CleanerIssueModel::ISSUE, 330);
    header->resizeSection(CleanerIssueModel::AFFECTED, 72);
    header->resizeSection(CleanerIssueModel::ACTION, 165);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // This fires for selections made by code as well as by the user. A model reset clears the
    // selection without this signal, so code that resets the model has to bring the detail card up
    // to date itself.
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, list,
                     guard_command(app, "cleaner.title", [&app] { _on_cleaner_select_for_app(app); }));
    page.issue_tree = list;
    return list;
}

// The left half of the page: search, the folding filters, the analysis note and the list, which
// alone has stretch and so gets the height the others leave. search_card comes before filter_row
// because the latter needs its button.
QWidget* list_side(ManagerApp& app, CleanerPage& page, QWidget* parent) {
    auto* side = new QWidget(parent);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(6);
    column->addWidget(search_card(app, page, side));
    column->addWidget(filter_row(app, page, side));
    auto* note = bound_label(side, page.analysis_note_var, TL_MUTED, nullptr, 9, false);
    note->setObjectName("cleanerAnalysisNote");
    // A second subscription on the same label hides it while the note is empty, so the layout
    // gives it no height.
    page.analysis_note_var.subscribe(note, [note](const std::string& v) { note->setVisible(!v.empty()); });
    column->addWidget(note);
    column->addWidget(issue_list(app, page, side), 1);
    return side;
}

// Shows the target value beside the button that chooses it. The texts take the stretch and the
// button keeps its own width at the right.
QWidget* target_box(ManagerApp& app, CleanerPage& page, QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName("cleanerTargetBox");
    box->setStyleSheet(
        QStringLiteral("QFrame#cleanerTargetBox { background: #FAFBFC; border: 1px solid %1; }").arg(TL_BORDER));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(text_label(box, ui_text("cleaner.target.label"), TL_MUTED, "#FAFBFC", 8, true));
    auto* shown = bound_label(box, page.cleaner_target_display_var, TL_TEXT, "#FAFBFC", 10, true, 460);
    shown->setObjectName("cleanerTargetText");
    texts->addWidget(shown);
    row->addLayout(texts, 1);
    page.target_btn = command_button(app, box, "cleaner.target.choose", [&app] { _choose_cleaner_target_for_app(app); });
    page.target_btn->setObjectName("cleanerTargetButton");
    // No finding is selected when the page is built, so there is no target to choose yet.
    page.target_btn->setEnabled(false);
    row->addWidget(page.target_btn, 0, Qt::AlignVCenter);
    return box;
}

QTreeView* affected_list(ManagerApp& app, CleanerPage& page, QWidget* parent) {
    page.affected_model = new CleanerAffectedModel(&page);
    QTreeView* list = headings_only_list(parent, "cleanerAffectedTree");
    // Several rows can be selected together with Ctrl or Shift.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setModel(page.affected_model);
    // Half of ten rows: the list keeps at least the height of five. With a row height of 30, for
    // example, that is 30 * 10 / 2 = 150 pixels, the header and frame included.
    list->setMinimumHeight(TREE_ROW_HEIGHT * 10 / 2);
    QHeaderView* header = list->header();
    // The record column takes the width left by the two value columns: 700 pixels leave 700 - 185
    // - 185 = 330. The value columns can be dragged by the user.
    header->setSectionResizeMode(CleanerAffectedModel::RECORD, QHeaderView::Stretch);
    header->setSectionResizeMode(CleanerAffectedModel::CURRENT, QHeaderView::Interactive);
    header->setSectionResizeMode(CleanerAffectedModel::NEW_VALUE, QHeaderView::Interactive);
    header->resizeSection(CleanerAffectedModel::RECORD, 250);
    header->resizeSection(CleanerAffectedModel::CURRENT, 185);
    header->resizeSection(CleanerAffectedModel::NEW_VALUE, 185);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Each change of the selected rows refreshes the action controls only; the issue list is not
    // rebuilt, so the selection isn't disturbed by a new analysis.
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, list,
                     guard_command(app, "cleaner.title", [&app] { _refresh_cleaner_action_controls_for_app(app); }));
    // Runs the same command as the open button and also looks it up at the moment of use. The
    // clicked index is not passed on, so the command has to find the row itself.
    QObject::connect(list, &QTreeView::doubleClicked, list, guard_command(app, "cleaner.title", [&app] {
                         if (const auto& open = app.cleaner_commands.open_affected) open();
                     }));
    page.affected_tree = list;
    return list;
}

// The right half of the page, from top to bottom: the chosen issue's texts, its target, the
// affected products with their selection and export buttons, and the buttons that stage or open.
// The labels follow the page's vars, so another issue is shown by setting vars, not by building
// the card again.
QWidget* detail_card(ManagerApp& app, CleanerPage& page, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName("cleanerDetailCard");
    card->setStyleSheet(QStringLiteral("QFrame#cleanerDetailCard { background: %1; border: 1px solid %2; }")
                            .arg(TL_CARD, TL_BORDER));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    auto* title = bound_label(card, page.card_title_var, TL_TEXT, TL_CARD, 15, true, 620);
    title->setObjectName("cleanerCardTitle");
    column->addWidget(title);
    auto* hint = bound_label(card, page.card_hint_var, TL_GREEN, "#F0F7F4", 9, true, 620);
    hint->setObjectName("cleanerCardHint");
    hint->setContentsMargins(8, 6, 8, 6);
    column->addWidget(hint);
    auto* detail = bound_label(card, page.card_detail_var, TL_MUTED, TL_CARD, 9, false, 620);
    detail->setObjectName("cleanerCardDetail");
    column->addWidget(detail);
    column->addWidget(target_box(app, page, card));

    auto* head = new QHBoxLayout;
    head->addWidget(text_label(card, ui_text("cleaner.affected_products"), TL_TEXT, TL_CARD, 9, true));
    head->addStretch(1);
    auto* count = bound_label(card, page.selected_count_var, TL_MUTED, TL_CARD, 9, false);
    count->setObjectName("cleanerSelectedCount");
    head->addWidget(count);
    column->addLayout(head);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    page.select_all_btn =
        command_button(app, card, "cleaner.select_all", [&app] { _cleaner_select_all_affected_for_app(app); });
    page.clear_selection_btn =
        command_button(app, card, "cleaner.clear_selection", [&app] { _cleaner_clear_affected_selection_for_app(app); });
    bar->addWidget(page.select_all_btn);
    bar->addWidget(page.clear_selection_btn);
    bar->addStretch(1);
    page.export_btn = registered_button(app, card, "cleaner.excel.export_issue", &CleanerCommands::export_affected);
    page.export_btn->setObjectName("cleanerExport");
    bar->addWidget(page.export_btn);
    column->addLayout(bar);
    column->addWidget(affected_list(app, page, card), 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    // Starts with the no_selection caption and disabled, because nothing is selected while the
    // page is being built.
    page.stage_btn = command_button(app, card, "cleaner.stage.no_selection",
                                    [&app] { _stage_cleaner_selected_for_app(app); }, "Primary.TButton");
    page.stage_btn->setObjectName("cleanerStage");
    page.stage_btn->setEnabled(false);
    buttons->addWidget(page.stage_btn);
    page.open_btn = registered_button(app, card, "cleaner.open_product", &CleanerCommands::open_affected);
    page.open_btn->setObjectName("cleanerOpen");
    buttons->addWidget(page.open_btn);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return card;
}

}  // namespace

// Builds the page in an order that matters: first the page and its starting texts, then the
// widgets that read them, then the hooks through which app reaches the page, and last the commands
// and the first refresh, which need the finished widgets.
void _build_cleaner_tab_for_app(ManagerApp& app) {
    QWidget* tab = app._add_page("cleaner.title");
    auto* page = new CleanerPage(tab);
    // Set before the widgets are made, since the functions called later receive only app and have
    // no other argument that leads to the page.
    app.cleaner_page = page;
    // The vars are filled before the cards exist because bound_label reads the present value when
    // it makes a label.
    page->cleaner_group_filter_var.set(ui_text("Tümü"));
    page->card_title_var.set(ui_text("cleaner.select_prompt"));
    page->card_hint_var.set(ui_text("cleaner.action_hint.none"));
    page->card_detail_var.set(ui_text("cleaner.select_detail"));
    page->cleaner_target_display_var.set(ui_text("cleaner.target.none"));
    page->selected_count_var.set(ui_text("cleaner.selected_count", {{"count", "0"}}));

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The banner is given the addresses of the page's metric vars, so these must stay members that
    // live as long as the banner, which is built on the page.
    app._build_page_banner(page, "cleaner.title", "cleaner.subtitle",
                           {{"cleaner.metric.issues", &page->metric_issues_var, TL_WARNING},
                            {"cleaner.metric.critical", &page->metric_critical_var, TL_DANGER},
                            {"cleaner.metric.fixable", &page->metric_fixable_var, TL_GREEN_2},
                            {"cleaner.metric.products", &page->metric_products_var, "#5C6AC4"}},
                           [&app] { _show_page_help_for_app(app, "cleaner"); });
    column->addWidget(workflow_strip(page));
    column->addWidget(action_row(app, *page, page));

    auto* split = new QSplitter(Qt::Horizontal, page);
    split->setObjectName("cleanerSplit");
    // Neither half can be dragged down to nothing.
    split->setChildrenCollapsible(false);
    split->addWidget(list_side(app, *page, split));
    split->addWidget(detail_card(app, *page, split));
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 3);
    // The second half is the remainder and not another division, so an odd width loses no pixel:
    // 1001 gives 500 and 501. Later resizing keeps to the equal stretch factors.
    size_split_on_first_layout(split, [](int width) { return QList<int>{width / 2, width - width / 2}; });
    column->addWidget(split, 1);
    tab->layout()->addWidget(page);

    // The key is the page's number, and the redraw is the full list refresh.
    app.catalog_page_redraws[6] = [&app] { _refresh_cleaner_list_for_app(app); };
    // Pending changes of another prefix are ignored here; the page's apply button applies product
    // changes only.
    app.pending_control_followers["cleaner"] = [&app](const std::string& prefix) {
        if (prefix == "product") _refresh_cleaner_staged_marks_for_app(app);
    };
    // Called after the follower above is registered and the apply button and pending var exist.
    _update_pending_controls(app, "product");
    // From here on the registered buttons have something to run; before this call their commands
    // may still be empty.
    _set_cleaner_commands_for_app(app, cleaner_page_commands(app));
    _refresh_cleaner_list_for_app(app);
}

}  // namespace tessellor
