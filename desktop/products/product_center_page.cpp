#include "desktop/products/product_center_page.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/lists/list_view.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/products/product_list.h"
#include "desktop/products/product_sync.h"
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
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>

namespace tessellor {

namespace {

const std::vector<std::string> STATUS_CHOICES = {"Tümü", "Aktif", "Taslak", "Arşivlenmiş"};
const std::vector<std::string> IMAGE_CHOICES = {"Tümü", "Resmi olan", "Resmi olmayan", "Tek görselli", "2+ görselli"};
const std::vector<std::string> SCORE_CHOICES = {"Tümü", "0-39", "40-69", "70-100"};
const std::vector<std::string> SORT_CHOICES = {"Puan düşük→yüksek", "Puan yüksek→düşük", "Ad A→Z",
                                               "Ad Z→A",           "Stok çok→az",       "Görsel az→çok"};

}  // namespace

ProductCenterPage::ProductCenterPage(ManagerApp& app, QWidget* parent) : QWidget(parent) {
    setObjectName("tlContent");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    build_banner(app);
    build_actions(app);
    build_progress(app);
    build_panes(app);
}

void ProductCenterPage::build_banner(ManagerApp& app) {
    auto& stats = app.product_stats_vars;
    app._build_page_banner(this, "Ürün Merkezi",
                           "Ürünleri bul, düzenle ve hızlı SEO puanını gör; detaylı denetim SEO Merkezi'nde kalır.",
                           {{"TOPLAM", &stats[0], "#4F81BD"},
                            {"ORT. SEO", &stats[1], "#70AD47"},
                            {"SEO <40", &stats[2], "#C00000"},
                            {"RESİMSİZ", &stats[3], "#ED7D31"},
                            {"SEO EKSİĞİ", &stats[4], "#8064A2"}},
                           [&app] { _show_page_help_for_app(app, "product"); });
}

void ProductCenterPage::build_actions(ManagerApp& app) {
    auto* holder = new QWidget(this);
    auto* row = new WrappingRowLayout(holder, 8);
    row->setContentsMargins(0, 0, 0, 8);
    sync_button = make_button(holder, "⟳ Shopify ile Senkronize Et",
                              guard_command(app, "Hata", [&app] { load_products(app); }));
    row->add_widget(fixed_width(sync_button));
    app.product_sync_var = std::make_unique<TextVar>(ui_text("sync.last", {{"time", ui_text("sync.never")}}));
    row->add_widget(bound_elided_label(holder, *app.product_sync_var, "#666666", false), 2);
    export_button = hooked_button(app, holder, "Seçilileri Excel'e Aktar", &ProductsState::export_products_excel);
    row->add_widget(fixed_width(export_button));
    load_excel_button = hooked_button(app, holder, "Excel Yükle / Önizle", &ProductsState::load_product_excel_changes);
    row->add_widget(fixed_width(load_excel_button));
    auto* apply = make_button(holder, "DEĞİŞİKLİKLERİ SHOPIFY'A UYGULA",
                              guard_command(app, "Hata", [&app] { app.apply_product_pending_changes(); }),
                              "Primary.TButton");
    apply->setEnabled(false);
    app.apply_product_pending_btn = apply;
    row->add_widget(fixed_width(apply));
    auto* discard = make_button(holder, "DEĞİŞİKLİKLERDEN VAZGEÇ", guard_command(app, "Hata", [&app] {
        if (app.discard_product_changes) app.discard_product_changes();
    }), "Danger.TButton");
    discard->setEnabled(false);
    app.discard_product_pending_btn = discard;
    row->add_widget(fixed_width(discard));
    auto* counter = bound_elided_label(holder, app.product_visible_var, TL_TEXT, true);
    counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->add_widget(counter, 3);
    layout()->addWidget(holder);
}

void ProductCenterPage::build_progress(ManagerApp& app) {
    layout()->addWidget(build_progress_strip(app, this, "productProgress"));
}

void ProductCenterPage::build_panes(ManagerApp& app) {
    split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    split->addWidget(build_left_pane(app, split));
    split->addWidget(build_right_pane(app, split));
    // The list starts as wide as its columns but at most half the room (the
    // editor needs the other half); room gained or lost later is shared 3 : 5.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 5);
    int list_width = product_tree->verticalScrollBar()->sizeHint().width() + 2 * product_tree->frameWidth() + 6;
    for (const auto& column : model->columns()) list_width += column.width;
    constexpr int ROOM = 1130;  // the page's width in the window's first size
    split->setSizes({std::min(list_width, ROOM / 2), ROOM - std::min(list_width, ROOM / 2)});
    static_cast<QBoxLayout*>(layout())->addWidget(split, 1);
}

QWidget* ProductCenterPage::build_left_pane(ManagerApp& app, QWidget* parent) {
    auto* pane = new QWidget(parent);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(6);

    auto* search = make_label_frame(pane, "Ara");
    auto* search_row = row_layout(search);
    search_row->setContentsMargins(8, 4, 8, 8);
    search_row->addWidget(make_label(search, "Ara"));
    search_entry = new QLineEdit(search);
    search_entry->setObjectName("productSearch");
    search_entry->setText(qs(app.product_search_var.get()));
    QObject::connect(search_entry, &QLineEdit::textEdited, search_entry, [&app](const QString& text) {
        app.product_search_var.set(ss(text));
        _debounced_ui_call_for_app(app, "product-search", [&app] { _apply_product_filters_for_app(app, false); });
    });
    app.product_search_var.subscribe(search_entry, [entry = search_entry](const std::string& v) {
        if (ss(entry->text()) != v) entry->setText(qs(v));
    });
    search_row->addWidget(search_entry, 1);
    filter_toggle = make_button(search, "Detaylı Filtreler", [&app] { _toggle_detail_filters(app, "product"); });
    search_row->addWidget(filter_toggle);
    column->addWidget(search);

    filter_details = build_filters(app, pane);
    filter_details->setVisible(false);
    app._detail_filters["product"] = {false, filter_details, filter_toggle};
    column->addWidget(filter_details);

    auto* ticks = new QWidget(pane);
    auto* tick_row = row_layout(ticks);
    select_visible_button = make_button(ticks, "Görünenleri Seç", [&app] { select_visible_products(app); });
    clear_selection_button = make_button(ticks, "Seçimi Temizle", [&app] { clear_product_selection(app); });
    tick_row->addWidget(select_visible_button);
    tick_row->addWidget(clear_selection_button);
    tick_row->addStretch(1);
    tick_row->addWidget(bound_label(ticks, app.product_selection_var, TL_TEXT, true));
    column->addWidget(ticks);

    model = make_product_list_model(this);
    proxy = new ListProxy(this);
    proxy->setSourceModel(model);
    product_tree = make_list_view(pane, proxy);
    product_tree->setObjectName("productTree");
    install_tick_click(product_tree);
    column->addWidget(product_tree, 1);
    return pane;
}

QWidget* ProductCenterPage::build_filters(ManagerApp& app, QWidget* parent) {
    auto* frame = new QWidget(parent);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(8, 0, 8, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    const struct {
        const char* label;
        TextVar* var;
        const std::vector<std::string>* values;
        QComboBox** combo;
    } rows[] = {
        {"Durum", &app.product_status_filter_var, &STATUS_CHOICES, &status_combo},
        {"Resim", &app.product_image_filter_var, &IMAGE_CHOICES, &image_combo},
        {"SEO Puanı", &app.product_score_filter_var, &SCORE_CHOICES, &score_combo},
        {"Sırala", &app.product_sort_var, &SORT_CHOICES, &sort_combo},
    };
    int r = 0;
    for (const auto& row : rows) {
        auto* label = make_label(frame, row.label);
        label->setFixedWidth(label->fontMetrics().averageCharWidth() * 11);
        grid->addWidget(label, r, 0);
        QComboBox* combo = make_combobox(frame, *row.values, row.var);
        QObject::connect(combo, &QComboBox::activated, combo,
                         guard_command(app, "Hata", [&app] { _apply_product_filters_for_app(app, true); }));
        grid->addWidget(combo, r, 1);
        *row.combo = combo;
        ++r;
    }
    grid->setColumnStretch(1, 1);
    grid->addWidget(make_button(frame, "Filtreleri Temizle", [&app] { reset_product_filters(app); }), r, 0, 1, 2);
    return frame;
}

QWidget* ProductCenterPage::build_right_pane(ManagerApp& app, QWidget* parent) {
    auto* pane = new QWidget(parent);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(6, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(_create_seo_score_header(app, pane, "product", "product.select_prompt", "product.seo_score.badge"));
    editor_frame = make_label_frame(pane, "Seçili Ürünü Düzenle");
    editor_frame->setObjectName("productEditorFrame");
    auto* editor_column = new QVBoxLayout(editor_frame);
    editor_column->setContentsMargins(8, 4, 8, 8);
    column->addWidget(editor_frame, 1);
    return pane;
}

}  // namespace tessellor
