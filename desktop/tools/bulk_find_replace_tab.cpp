// Page 5: bulk find and replace. The page is laid out here; its commands live
// in the other bulk_* files of this folder.
#include "catalog_core/base/constants.h"
#include "catalog_core/bulk/bulk_fields.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/fitted_labels.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_builders.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/tools/bulk_centre.h"
#include "desktop/tools/bulk_page.h"
#include "desktop/tools/bulk_preview_model.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/lists/list_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tessellor {
namespace {

const char* const TITLE = "bulk.title";

// Binds the style rule to the object name, so background and border stay on this frame and do not
// spread to the frames and labels inside it. With the name bulkFieldCard the rule starts with
// QFrame#bulkFieldCard; a different object name set later would lose the look.
QFrame* card(QWidget* parent, const char* name, const char* background, const char* border) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; }")
                             .arg(QString::fromLatin1(name), QString::fromLatin1(background), QString::fromLatin1(border)));
    return frame;
}

QLineEdit* text_entry(QWidget* parent, const char* name) {
    auto* entry = new QLineEdit(parent);
    entry->setObjectName(name);
    entry->setFont(tl_font(11));
    return entry;
}

// Step one of the page: the field list, the read with its cancel button, and the status text. It
// subscribes to bulk_fr_count_var without a null check, so the builder has to create that variable
// first.
QWidget* field_card(ManagerApp& app, BulkPage& page, QWidget* parent) {
    QFrame* frame = card(parent, "bulkFieldCard", TL_CARD, TL_BORDER);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(8);
    row->addWidget(text_label(frame, ui_text("bulk.simple_step1"), TL_TEXT, nullptr, 10, true));
    std::vector<std::string> labels;
    // The entries follow the order of bulk_fields(), so entry 0 is the first field; sorting the
    // labels here would break that match.
    for (const auto& field : bulk_fields()) labels.emplace_back(field.label_key);
    page.field_combo = make_combobox(frame, labels);
    page.field_combo->setObjectName("bulkField");
    page.field_combo->setMinimumContentsLength(30);
    // The width comes from the 30 characters set above instead of the longest label, so a long
    // field name cannot push the buttons aside.
    page.field_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    page.field_combo->setCurrentIndex(0);
    // activated is sent for a user's choice and not for setCurrentIndex, so selecting an entry in
    // code does not empty the page. It is also sent when the same entry is picked again.
    // guard_command gives back a callable, hence the extra call at the end.
    QObject::connect(page.field_combo, &QComboBox::activated, page.field_combo,
                     [&app](int) { guard_command(app, TITLE, [&app] { reset_bulk_page(app); })(); });
    row->addWidget(page.field_combo);
    page.fetch_btn = make_button(frame, "bulk.fetch", guard_command(app, TITLE, [&app] { fetch_bulk_records(app); }),
                                 "Primary.TButton");
    page.fetch_btn->setObjectName("bulkFetch");
    row->addWidget(page.fetch_btn);
    page.cancel_fetch_btn =
        make_button(frame, "common.cancel", guard_command(app, TITLE, [&app] { cancel_bulk_fetch(app); }));
    page.cancel_fetch_btn->setObjectName("bulkCancelFetch");
    // There is nothing to cancel before a read; the button is handed to the read helper through
    // fetch_page.
    page.cancel_fetch_btn->setVisible(false);
    row->addWidget(page.cancel_fetch_btn);
    auto* status = new ElidedLabel(frame);
    status->setObjectName("bulkFetchStatus");
    style_text(status, TL_MUTED, nullptr, 9);
    app.bulk_fr_count_var->subscribe(status, [status](const std::string& v) { status->set_full_text(qs(v)); });
    // The status takes the width left over by the list and the buttons, and is elided when that is
    // too narrow.
    row->addWidget(status, 1);
    return frame;
}

// Step two of the page: a grid of four columns with the title across the first row, the find and
// replace entries in the second, and the case box and note in the third.
QWidget* edit_card(ManagerApp& app, BulkPage& page, QWidget* parent) {
    QFrame* frame = card(parent, "bulkEditCard", "#EEF3FF", TL_BRAND_BLUE);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(14, 10, 14, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    grid->addWidget(text_label(frame, ui_text("bulk.simple_step2"), TL_TEXT, nullptr, 10, true), 0, 0, 1, 4);
    grid->addWidget(text_label(frame, ui_text("bulk.find"), TL_TEXT, nullptr, 9, true), 1, 0);
    page.find_entry = text_entry(frame, "bulkFind");
    grid->addWidget(page.find_entry, 1, 1);

    auto* replace_box = new QFrame(frame);
    replace_box->setObjectName("bulkReplaceBox");
    replace_box->setStyleSheet(QStringLiteral("QFrame#bulkReplaceBox { background: %1; border: none; }").arg(TL_BRAND_BLUE));
    auto* replace_row = new QHBoxLayout(replace_box);
    replace_row->setContentsMargins(10, 6, 10, 6);
    replace_row->setSpacing(8);
    replace_row->addWidget(text_label(replace_box, ui_text("bulk.replace_with"), "#FFFFFF", nullptr, 9, true));
    page.replace_entry = text_entry(replace_box, "bulkReplace");
    replace_row->addWidget(page.replace_entry, 1);
    grid->addWidget(replace_box, 1, 2, 1, 2);

    page.case_check = make_checkbutton(frame, "bulk.case_sensitive");
    page.case_check->setObjectName("bulkCase");
    grid->addWidget(page.case_check, 2, 1);
    auto* note = text_label(frame, ui_text("bulk.live_preview_note"), TL_MUTED, nullptr, 8);
    note->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(note, 2, 2, 1, 2);
    // Columns 1 and 3 share the spare width equally. The find entry lies in column 1 and the
    // replace box spans columns 2 and 3, so both grow with the window.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // One handler serves all three signals, whose arguments it ignores, since the refresh takes no
    // text from here. It leaves keep_ticks at false, so after an edit of the texts or the case box
    // the rows with an id are ticked again, even those the user had unticked.
    const auto refresh = [&app] { guard_command(app, TITLE, [&app] { refresh_bulk_preview(app); })(); };
    QObject::connect(page.find_entry, &QLineEdit::textChanged, page.find_entry, refresh);
    QObject::connect(page.replace_entry, &QLineEdit::textChanged, page.replace_entry, refresh);
    QObject::connect(page.case_check, &QCheckBox::toggled, page.case_check, refresh);
    return frame;
}

QWidget* preview_header(ManagerApp& app, BulkPage& page, QWidget* parent) {
    auto* bar = new QWidget(parent);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 10, 0, 4);
    row->setSpacing(10);
    row->addWidget(text_label(bar, ui_text("bulk.simple_preview"), TL_TEXT, nullptr, 10, true));
    page.select_all_check = make_checkbutton(bar, "bulk.select_all");
    page.select_all_check->setObjectName("bulkSelectAll");
    // clicked is sent for the user's click only, unlike toggled, which setChecked would raise too.
    // That lets update_bulk_selection_ui set this box to match the ticks without ticking or
    // unticking every row in turn.
    QObject::connect(page.select_all_check, &QCheckBox::clicked, page.select_all_check, [&app](bool on) {
        guard_command(app, TITLE, [&app, on] { toggle_all_bulk_rows(app, on); })();
    });
    row->addWidget(page.select_all_check);
    auto* selected = text_label(bar, "", TL_BRAND_BLUE, nullptr, 9, true);
    selected->setObjectName("bulkSelected");
    page.selected_var.subscribe(selected, [selected](const std::string& v) { selected->setText(qs(v)); });
    row->addWidget(selected);
    auto* preview = new ElidedLabel(bar);
    preview->setObjectName("bulkPreviewStatus");
    preview->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    style_text(preview, TL_MUTED, nullptr, 9);
    page.preview_var.subscribe(preview, [preview](const std::string& v) { preview->set_full_text(qs(v)); });
    row->addWidget(preview, 1);
    return bar;
}

// Sets up the chain from model through proxy to view and stores model and proxy on the page.
// Applying reads rows and ticks from the model itself, not from the proxy, so what is staged does
// not depend on how the view presents the rows.
QTreeView* preview_list(ManagerApp& app, BulkPage& page, QWidget* parent) {
    page.preview_model = make_bulk_preview_model(&page);
    page.preview_proxy = new ListProxy(&page);
    page.preview_proxy->setSourceModel(page.preview_model);
    QTreeView* list = make_list_view(parent, page.preview_proxy);
    list->setObjectName("bulkPreviewTree");
    QHeaderView* header = list->header();
    header->setSectionsClickable(false);  // headings only
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    // Before and after share the room the window gives.
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    header->setSectionResizeMode(3, QHeaderView::Stretch);
    // The stretched columns shrink with the window down to 60 pixels; below that the columns no
    // longer fit and the horizontal scroll bar appears.
    header->setMinimumSectionSize(60);
    // Kept visible so that the room for the stretched columns stays the same when a new preview
    // has more or fewer rows than fit.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    install_tick_click(list);
    QObject::connect(page.preview_model, &ListModelBase::ticks_changed, list,
                     [&app] {
        guard_command(app, TITLE, [&app] {
            // Ticks that cannot be staged are taken back first, so that the counter, the
            // select-all box and the apply button are worked out from the remaining ones.
            drop_bulk_ticks_without_record(app);
            update_bulk_selection_ui(app);
        })();
    });
    page.preview_tree = list;
    return list;
}

QWidget* bottom_bar(ManagerApp& app, BulkPage& page, QWidget* parent) {
    auto* bar = new QWidget(parent);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(10);
    // The note wraps on a narrow window rather than losing its end.
    QLabel* note = text_label(bar, ui_text("bulk.apply_selected_note"), TL_MUTED, nullptr, 9, false, QWIDGETSIZE_MAX);
    note->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(note, 1);
    page.apply_btn = make_button(bar, "bulk.apply", guard_command(app, TITLE, [&app] { apply_bulk_now(app); }),
                                 "Primary.TButton");
    page.apply_btn->setObjectName("bulkApply");
    // Disabled until update_bulk_selection_ui decides otherwise. The button is not the only guard:
    // apply_bulk_now counts the ticked rows with an id itself and returns at zero, or while a
    // preview or staging is running.
    page.apply_btn->setEnabled(false);
    row->addWidget(page.apply_btn);
    return bar;
}

}  // namespace

// Builds the page in a fixed order: the page object and its texts, then the cards from top to
// bottom, then the first selection update and the hooks. The page's commands find it through
// app.bulk_page, so that pointer is set before any widget can call them.
void _build_bulk_find_replace_tab_for_app(ManagerApp& app) {
    QWidget* tab = app._add_page("Toplu Bul & Değiştir");
    auto* page = new BulkPage(tab);
    app.bulk_page = page;
    // Created before field_card, which subscribes its status label to it.
    app.bulk_fr_count_var = std::make_unique<TextVar>(ui_text("bulk.not_loaded"));
    page->preview_var.set(ui_text("bulk.preview_waiting"));

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    app._build_page_banner(page, TITLE, "bulk.simple_description");
    column->addWidget(field_card(app, *page, page));
    column->addSpacing(10);
    column->addWidget(edit_card(app, *page, page));
    column->addWidget(preview_header(app, *page, page));
    // The list alone has a stretch factor, so extra window height goes to the preview rows.
    column->addWidget(preview_list(app, *page, page), 1);
    column->addWidget(bottom_bar(app, *page, page));
    tab->layout()->addWidget(page);

    // Runs after the cards, because it works on the select-all box, the counter and the apply
    // button they create.
    update_bulk_selection_ui(app);
    // Both hooks are stored under the key "bulk", so building the page again replaces them instead
    // of adding a second pair. They reach the page through app and hold no pointer to it.
    app.page_session_resets["bulk"] = [&app] { clear_bulk_page(app); };
    app.pending_control_followers["bulk"] = [&app](const std::string& prefix) { follow_bulk_pending(app, prefix); };
}

}  // namespace tessellor
