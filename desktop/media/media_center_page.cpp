/*
 * Builds the widgets of the image page and connects them to the window's state. Commands go out
 * through callbacks that call the window or the operations of media_centre.h, and most texts come
 * back through the window's variables, to which the labels are bound. The two input fields are the
 * exception: the editor functions fill and read them directly through the pointers kept on the
 * page. The constructor builds from top to bottom, and within the split pane the list has to exist
 * before the split is placed.
 */
#include "desktop/media/media_center_page.h"

#include "catalog_core/base/constants.h"
#include "desktop/media/media_centre.h"
#include "desktop/media/thumbnail_view.h"
#include "desktop/shell/centre_widgets.h"
#include "desktop/shell/fitted_labels.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_scaffolding.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/shell/wrapping_row.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>

namespace tessellor {

namespace {

// These lists live at namespace scope because build_filters passes their addresses, not copies, to
// the filter grid.
const std::vector<std::string> STATUS_CHOICES = {"Tümü",           "ALT eksik",       "ALT var",      "Tekrarlanan ALT",
                                                 "Dosya adı kötü", "Dosya adı temiz", "Hazır olmayan"};
// The ranges meet without a gap: 39 belongs to the first, 40 to the second and 70 to the third.
const std::vector<std::string> SCORE_CHOICES = {"Tümü", "0-39", "40-69", "70-100"};

// A label of the editor's left column.
QLabel* field_label(QWidget* parent, const std::string& text) {
    auto* label = make_label(parent, text);
    // Aligned to the top so that the label stands beside the first line of a tall cell, such as
    // the ALT text or the preview.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace

MediaCenterPage::MediaCenterPage(ManagerApp& app, QWidget* parent) : CentrePage(parent) {
    build_banner(app);
    build_actions(app);
    layout()->addWidget(build_progress_strip(app, this, "mediaProgress"));
    build_panes(app);
}

void MediaCenterPage::build_banner(ManagerApp& app) {
    // The order of the counters is fixed by their use here: 0 is the total, 1 missing ALT texts, 2
    // poor file names and 3 scores below 40. Code that sets them has to keep to it.
    auto& stats = app.media_stats_vars;
    app._build_page_banner(this, "Görsel Merkezi",
                           "Ürün görsellerinin ALT metnini ve dosya adı/ürün uyumunu topluca denetle ve güvenli "
                           "biçimde düzenle.",
                           {{"TOPLAM GÖRSEL", &stats[0], "#4F81BD"},
                            {"ALT EKSİK", &stats[1], "#FFC000"},
                            {"KÖTÜ DOSYA ADI", &stats[2], "#ED7D31"},
                            {"SEO <40", &stats[3], "#C00000"}},
                           [&app] { _show_page_help_for_app(app, "media"); });
}

void MediaCenterPage::build_actions(ManagerApp& app) {
    // The row's eight controls do not fit the page's width in one line: the
    // workbook commands and the write commands each take a line of their own.
    auto* holder = new QWidget(this);
    auto* lines = new QVBoxLayout(holder);
    lines->setContentsMargins(0, 0, 0, 8);
    lines->setSpacing(6);
    auto* first = new QWidget(holder);
    auto* row = new WrappingRowLayout(first, 8);
    sync_button = add_sync_commands(app, first, row, app.media_sync_var, [&app] { load_media(app); }, 1);
    // The three workbook commands are reached through members of MediaState, so this page does not
    // itself include a header of the workbook code.
    export_button = hooked_button(app, first, "Seçilileri Excel'e Aktar", &MediaState::export_media_excel);
    row->add_widget(fixed_width(export_button));
    suggested_export_button =
        hooked_button(app, first, "Seçili Önerili Excel", &MediaState::export_media_suggested_excel);
    row->add_widget(fixed_width(suggested_export_button));
    load_excel_button = hooked_button(app, first, "Excel Yükle / Önizle", &MediaState::load_media_excel_changes);
    row->add_widget(fixed_width(load_excel_button));
    lines->addWidget(first);

    auto* second = new QWidget(holder);
    // The variable is used again for the second line; the first layout stays with its own widget.
    row = new WrappingRowLayout(second, 8);
    // The apply and discard buttons are kept in the window's pointers, not the page's. They are
    // set by this call, so the object names can only be given after it.
    add_pending_commands(
        app, second, row, [&app] { app.apply_media_pending_changes(); }, [&app] { discard_media_changes(app); },
        app.apply_media_pending_btn, app.discard_media_pending_btn);
    app.apply_media_pending_btn->setObjectName("mediaApply");
    app.discard_media_pending_btn->setObjectName("mediaDiscard");
    open_focused_button = make_button(second, "Odaktaki Görseli Aç",
                                      guard_command(app, "Görsel", [&app] { open_selected_media(app); }));
    row->add_widget(fixed_width(open_focused_button));
    add_shown_count(second, row, app.media_visible_var, 1);
    lines->addWidget(second);
    layout()->addWidget(holder);
}

void MediaCenterPage::build_panes(ManagerApp& app) {
    start_split();
    split->addWidget(build_left_pane(app, split));
    // The editor is built through a callback, which lets the shared pane supply the parent widget
    // for it.
    split->addWidget(build_editor_pane(app, split, "media", "media.select_prompt", "media.seo_score.badge",
                                       [this, &app](QWidget* pane) { return build_editor(app, pane); }));
    // Has to come last: media_tree and model are set by build_left_pane, and model is dereferenced
    // here.
    place_split(media_tree, *model);
}

QWidget* MediaCenterPage::build_left_pane(ManagerApp& app, QWidget* parent) {
    auto* pane = new QWidget(parent);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(6);

    // The detailed filters open inside the search frame, under its row.
    auto* search = make_label_frame(pane, "Ara");
    auto* search_column = new QVBoxLayout(search);
    search_column->setContentsMargins(7, 4, 7, 7);
    search_column->setSpacing(6);
    auto* search_holder = new QWidget(search);
    // The search row and both filter choices run the same function, which reads the window's
    // variables itself, so no control passes its value along.
    build_search_row(app, search_holder,
                     {"mediaSearch", &app.media_search_var, "media-search", [&app] { _apply_media_filters_for_app(app); },
                      "media"});
    search_column->addWidget(search_holder);
    search_column->addWidget(attach_detail_filters(app, "media", build_filters(app, search)));
    column->addWidget(search);
    column->addWidget(build_tick_row(
        pane, app.media_selection_var, [&app] { select_visible_media(app); }, [&app] { clear_media_selection(app); }));

    // Made before the tree, which is built on it.
    model = make_media_list_model(this);
    media_tree = build_ticked_list(pane, model, "mediaTree");
    // The stretch of 1 gives the list the height that the search frame and the tick row leave
    // over.
    column->addWidget(media_tree, 1);
    return pane;
}

QWidget* MediaCenterPage::build_filters(ManagerApp& app, QWidget* parent) {
    // The two combo boxes come back through the addresses given with their choices, while the
    // reset button comes back in the result and is stored below.
    const FilterGrid grid =
        build_filter_grid(app, parent, {0, 0, 0, 0},
                          {{"Durum", &app.media_filter_var, &STATUS_CHOICES, &status_combo},
                           {"SEO Puanı", &app.media_score_filter_var, &SCORE_CHOICES, &score_combo}},
                          [&app] { _apply_media_filters_for_app(app); }, [&app] { reset_media_filters(app); });
    reset_filters_button = grid.reset_button;
    return grid.frame;
}

QGroupBox* MediaCenterPage::build_editor(ManagerApp& app, QWidget* parent) {
    auto* frame = make_label_frame(parent, "Seçili Görseli Düzenle");
    frame->setObjectName("mediaEditorFrame");
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(9, 6, 9, 9);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    // Spare width goes to the fields in column 1 and spare height to row 3, the preview; the other
    // rows keep the height they need.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);

    grid->addWidget(field_label(frame, "Ürün"), 0, 0);
    product_label = new WrappedLabel(frame);
    style_text(product_label, TL_TEXT, nullptr, 9, true);
    product_label->setObjectName("mediaEditorProduct");
    product_label->setMaximumWidth(560);
    // The lambda copies the label's pointer, so an update does not reach through the page.
    app.media_editor_product_var.subscribe(product_label, [label = product_label](const std::string& v) {
        label->setText(qs(v));
    });
    grid->addWidget(product_label, 0, 1);

    grid->addWidget(field_label(frame, "Dosya Adı"), 1, 0);
    // Neither this field nor the ALT text is bound to a window variable. The editor functions
    // compare them with the texts last filled in to find typed input, so code that fills them must
    // also update editor_filled_name and editor_filled_alt.
    filename_entry = new QLineEdit(frame);
    filename_entry->setObjectName("mediaEditorFilename");
    grid->addWidget(filename_entry, 1, 1);

    grid->addWidget(field_label(frame, "ALT Metni"), 2, 0);
    alt_text = new QPlainTextEdit(frame);
    alt_text->setObjectName("mediaEditorAlt");
    alt_text->setFont(tl_font(9));
    // Lines break between words, or inside a word that is too long for the line, so the text needs
    // no sideways scrolling.
    alt_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab moves on to the next control instead of putting a tab character into the ALT text.
    alt_text->setTabChangesFocus(true);
    {
        // The height fits three lines of text plus the document margin and the frame at top and
        // bottom. With a line spacing of 15, a margin of 4 and a frame of 1 that is 45 + 8 + 2 =
        // 55. The font has to be set before this, since the metrics come from it.
        const QFontMetrics metrics(alt_text->font());
        const int margins = static_cast<int>(alt_text->document()->documentMargin() * 2) + alt_text->frameWidth() * 2;
        alt_text->setFixedHeight(metrics.lineSpacing() * 3 + margins);
    }
    grid->addWidget(alt_text, 2, 1);

    grid->addWidget(field_label(frame, "media.preview.title"), 3, 0);
    preview = new ThumbnailView(frame);
    // The same command as the two buttons that open the image.
    preview->set_command(guard_command(app, "Görsel", [&app] { open_selected_media(app); }));
    // Status texts appear in the thumbnail view itself, such as the prompt to select an image
    // after the editor is cleared.
    app.media_preview_status_var.subscribe(preview, [view = preview](const std::string& v) { view->set_text(qs(v)); });
    grid->addWidget(preview, 3, 1);

    auto* facts = new QWidget(frame);
    auto* facts_row = row_layout(facts, 6);
    facts_row->addWidget(make_label(facts, "Durum:"));
    facts_row->addWidget(bound_label(facts, app.media_editor_status_var, TL_TEXT, true));
    facts_row->addSpacing(14);
    facts_row->addWidget(make_label(facts, "Boyut:"));
    facts_row->addWidget(bound_label(facts, app.media_editor_size_var, TL_TEXT, true));
    facts_row->addStretch(1);
    grid->addWidget(facts, 4, 0, 1, 2);

    auto* buttons = new QWidget(frame);
    auto* button_row = new WrappingRowLayout(buttons, 8);
    preview_button = make_button(buttons, "Değişiklikleri Önizle",
                                 guard_command(app, "Görsel", [&app] { preview_current_media_changes(app); }));
    // Staging only records the change as pending; it is the apply button in the action rows that
    // leads to Shopify.
    save_current_media_btn = make_button(buttons, "DEĞİŞİKLİĞİ HAZIRLA",
                                         guard_command(app, "Görsel", [&app] { stage_current_media(app); }),
                                         "Primary.TButton");
    save_current_media_btn->setObjectName("mediaStage");
    // Off until on_media_select has filled the fields from a stored image, and off again once the
    // editor is cleared.
    save_current_media_btn->setEnabled(false);
    open_image_button = make_button(buttons, "Görseli Aç",
                                    guard_command(app, "Görsel", [&app] { open_selected_media(app); }));
    reload_button = make_button(buttons, "Alanları Yenile",
                                guard_command(app, "Görsel", [&app] { reload_media_editor(app); }));
    for (auto* button : {preview_button, save_current_media_btn, open_image_button, reload_button}) {
        button_row->add_widget(fixed_width(button));
    }
    grid->addWidget(buttons, 5, 0, 1, 2);
    return frame;
}

}  // namespace tessellor
