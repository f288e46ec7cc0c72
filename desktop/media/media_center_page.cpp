#include "desktop/media/media_center_page.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/lists/list_view.h"
#include "desktop/media/media_centre.h"
#include "desktop/media/thumbnail_view.h"
#include "desktop/seo/score_header.h"
#include "desktop/shell/centre_widgets.h"
#include "desktop/shell/fitted_labels.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_scaffolding.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/shell/widget_behaviours.h"
#include "desktop/shell/wrapping_row.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>

namespace tessellor {

namespace {

const std::vector<std::string> STATUS_CHOICES = {"Tümü",           "ALT eksik",       "ALT var",      "Tekrarlanan ALT",
                                                 "Dosya adı kötü", "Dosya adı temiz", "Hazır olmayan"};
const std::vector<std::string> SCORE_CHOICES = {"Tümü", "0-39", "40-69", "70-100"};

// A label of the editor's left column.
QLabel* field_label(QWidget* parent, const std::string& text) {
    auto* label = make_label(parent, text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace

MediaCenterPage::MediaCenterPage(ManagerApp& app, QWidget* parent) : QWidget(parent) {
    setObjectName("tlContent");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    build_banner(app);
    build_actions(app);
    build_progress(app);
    build_panes(app);
}

void MediaCenterPage::build_banner(ManagerApp& app) {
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
    sync_button = make_button(first, "⟳ Shopify ile Senkronize Et",
                              guard_command(app, "Hata", [&app] { load_media(app); }));
    row->add_widget(fixed_width(sync_button));
    app.media_sync_var = std::make_unique<TextVar>(ui_text("sync.last", {{"time", ui_text("sync.never")}}));
    row->add_widget(bound_elided_label(first, *app.media_sync_var, "#666666", false), 1);
    export_button = hooked_button(app, first, "Seçilileri Excel'e Aktar", &MediaState::export_media_excel);
    row->add_widget(fixed_width(export_button));
    suggested_export_button =
        hooked_button(app, first, "Seçili Önerili Excel", &MediaState::export_media_suggested_excel);
    row->add_widget(fixed_width(suggested_export_button));
    load_excel_button = hooked_button(app, first, "Excel Yükle / Önizle", &MediaState::load_media_excel_changes);
    row->add_widget(fixed_width(load_excel_button));
    lines->addWidget(first);

    auto* second = new QWidget(holder);
    row = new WrappingRowLayout(second, 8);
    auto* apply = make_button(second, "DEĞİŞİKLİKLERİ SHOPIFY'A UYGULA",
                              guard_command(app, "Hata", [&app] { app.apply_media_pending_changes(); }),
                              "Primary.TButton");
    apply->setObjectName("mediaApply");
    apply->setEnabled(false);
    app.apply_media_pending_btn = apply;
    row->add_widget(fixed_width(apply));
    auto* discard = make_button(second, "DEĞİŞİKLİKLERDEN VAZGEÇ",
                                guard_command(app, "Hata", [&app] { discard_media_changes(app); }), "Danger.TButton");
    discard->setObjectName("mediaDiscard");
    discard->setEnabled(false);
    app.discard_media_pending_btn = discard;
    row->add_widget(fixed_width(discard));
    open_focused_button = make_button(second, "Odaktaki Görseli Aç",
                                      guard_command(app, "Görsel", [&app] { open_selected_media(app); }));
    row->add_widget(fixed_width(open_focused_button));
    auto* counter = bound_elided_label(second, app.media_visible_var, TL_TEXT, true);
    counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->add_widget(counter, 1);
    lines->addWidget(second);
    layout()->addWidget(holder);
}

void MediaCenterPage::build_progress(ManagerApp& app) {
    layout()->addWidget(build_progress_strip(app, this, "mediaProgress"));
}

void MediaCenterPage::build_panes(ManagerApp& app) {
    split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    split->addWidget(build_left_pane(app, split));
    split->addWidget(build_right_pane(app, split));
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 5);
    // The list starts as wide as its columns but at most half the room (the
    // editor needs the other half); room gained or lost later is shared 3 : 5.
    int list_width = media_tree->verticalScrollBar()->sizeHint().width() + 2 * media_tree->frameWidth() + 6;
    for (const auto& column : model->columns()) list_width += column.width;
    constexpr int ROOM = 1130;  // the page's width in the window's first size
    split->setSizes({std::min(list_width, ROOM / 2), ROOM - std::min(list_width, ROOM / 2)});
    static_cast<QBoxLayout*>(layout())->addWidget(split, 1);
}

QWidget* MediaCenterPage::build_left_pane(ManagerApp& app, QWidget* parent) {
    auto* pane = new QWidget(parent);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(6);

    auto* search = make_label_frame(pane, "Ara");
    auto* search_column = new QVBoxLayout(search);
    search_column->setContentsMargins(7, 4, 7, 7);
    search_column->setSpacing(6);
    auto* search_holder = new QWidget(search);
    auto* search_row = row_layout(search_holder);
    search_row->addWidget(make_label(search_holder, "Ara"));
    search_entry = new QLineEdit(search_holder);
    search_entry->setObjectName("mediaSearch");
    search_entry->setText(qs(app.media_search_var.get()));
    QObject::connect(search_entry, &QLineEdit::textEdited, search_entry, [&app](const QString& text) {
        app.media_search_var.set(ss(text));
        _debounced_ui_call_for_app(app, "media-search", [&app] { _apply_media_filters_for_app(app); });
    });
    app.media_search_var.subscribe(search_entry, [entry = search_entry](const std::string& v) {
        if (ss(entry->text()) != v) entry->setText(qs(v));
    });
    search_row->addWidget(search_entry, 1);
    filter_toggle = make_button(search_holder, "Detaylı Filtreler", [&app] { _toggle_detail_filters(app, "media"); });
    search_row->addWidget(filter_toggle);
    search_column->addWidget(search_holder);
    filter_details = build_filters(app, search);
    filter_details->setVisible(false);
    app._detail_filters["media"] = {false, filter_details, filter_toggle};
    search_column->addWidget(filter_details);
    column->addWidget(search);

    auto* ticks = new QWidget(pane);
    auto* tick_row = row_layout(ticks);
    select_visible_button = make_button(ticks, "Görünenleri Seç", [&app] { select_visible_media(app); });
    clear_selection_button = make_button(ticks, "Seçimi Temizle", [&app] { clear_media_selection(app); });
    tick_row->addWidget(select_visible_button);
    tick_row->addWidget(clear_selection_button);
    tick_row->addStretch(1);
    tick_row->addWidget(bound_label(ticks, app.media_selection_var, TL_TEXT, true));
    column->addWidget(ticks);

    model = make_media_list_model(this);
    proxy = new ListProxy(this);
    proxy->setSourceModel(model);
    media_tree = make_list_view(pane, proxy);
    media_tree->setObjectName("mediaTree");
    install_tick_click(media_tree);
    column->addWidget(media_tree, 1);
    return pane;
}

QWidget* MediaCenterPage::build_filters(ManagerApp& app, QWidget* parent) {
    auto* frame = new QWidget(parent);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    const struct {
        const char* label;
        TextVar* var;
        const std::vector<std::string>* values;
        QComboBox** combo;
    } rows[] = {
        {"Durum", &app.media_filter_var, &STATUS_CHOICES, &status_combo},
        {"SEO Puanı", &app.media_score_filter_var, &SCORE_CHOICES, &score_combo},
    };
    int r = 0;
    for (const auto& row : rows) {
        auto* label = make_label(frame, row.label);
        label->setFixedWidth(label->fontMetrics().averageCharWidth() * 11);
        grid->addWidget(label, r, 0);
        QComboBox* combo = make_combobox(frame, *row.values, row.var);
        QObject::connect(combo, &QComboBox::activated, combo,
                         guard_command(app, "Hata", [&app] { _apply_media_filters_for_app(app); }));
        grid->addWidget(combo, r, 1);
        *row.combo = combo;
        ++r;
    }
    grid->setColumnStretch(1, 1);
    reset_filters_button = make_button(frame, "Filtreleri Temizle", [&app] { reset_media_filters(app); });
    grid->addWidget(reset_filters_button, r, 0, 1, 2);
    return frame;
}

QWidget* MediaCenterPage::build_right_pane(ManagerApp& app, QWidget* parent) {
    auto* pane = new QWidget(parent);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(6, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(_create_seo_score_header(app, pane, "media", "media.select_prompt", "media.seo_score.badge"));
    editor_frame = build_editor(app, pane);
    column->addWidget(editor_frame, 1);
    return pane;
}

QGroupBox* MediaCenterPage::build_editor(ManagerApp& app, QWidget* parent) {
    auto* frame = make_label_frame(parent, "Seçili Görseli Düzenle");
    frame->setObjectName("mediaEditorFrame");
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(9, 6, 9, 9);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);

    grid->addWidget(field_label(frame, "Ürün"), 0, 0);
    product_label = new WrappedLabel(frame);
    style_text(product_label, TL_TEXT, nullptr, 9, true);
    product_label->setObjectName("mediaEditorProduct");
    product_label->setMaximumWidth(560);
    app.media_editor_product_var.subscribe(product_label, [label = product_label](const std::string& v) {
        label->setText(qs(v));
    });
    grid->addWidget(product_label, 0, 1);

    grid->addWidget(field_label(frame, "Dosya Adı"), 1, 0);
    filename_entry = new QLineEdit(frame);
    filename_entry->setObjectName("mediaEditorFilename");
    grid->addWidget(filename_entry, 1, 1);

    grid->addWidget(field_label(frame, "ALT Metni"), 2, 0);
    alt_text = new QPlainTextEdit(frame);
    alt_text->setObjectName("mediaEditorAlt");
    alt_text->setFont(tl_font(9));
    alt_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    alt_text->setTabChangesFocus(true);
    {
        const QFontMetrics metrics(alt_text->font());
        const int margins = static_cast<int>(alt_text->document()->documentMargin() * 2) + alt_text->frameWidth() * 2;
        alt_text->setFixedHeight(metrics.lineSpacing() * 3 + margins);
    }
    grid->addWidget(alt_text, 2, 1);

    grid->addWidget(field_label(frame, "media.preview.title"), 3, 0);
    preview = new ThumbnailView(frame);
    preview->set_command(guard_command(app, "Görsel", [&app] { open_selected_media(app); }));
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
    save_current_media_btn = make_button(buttons, "DEĞİŞİKLİĞİ HAZIRLA",
                                         guard_command(app, "Görsel", [&app] { stage_current_media(app); }),
                                         "Primary.TButton");
    save_current_media_btn->setObjectName("mediaStage");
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
