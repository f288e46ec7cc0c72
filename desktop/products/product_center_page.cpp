/*
 * Builds the product page from top to bottom: a banner with figures, a wrapping row of commands, a
 * progress strip, and a split with the product list on the left and the editor's frame on the
 * right. The page holds little state of its own: its controls are bound to the app's observable
 * variables, and its commands call back into the app. Those bindings are references and pointers,
 * so the app must outlive the page. The list model and tree are made while the left pane is built,
 * and the split is placed only after that.
 */
#include "desktop/products/product_center_page.h"

#include "desktop/products/product_list.h"
#include "desktop/products/product_sync.h"
#include "desktop/shell/centre_widgets.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_scaffolding.h"
#include "desktop/shell/wrapping_row.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QSplitter>
#include <QTreeView>

namespace tessellor {

namespace {

// This list and the three below are passed to the filter grid by address, so they live at
// namespace scope and not inside build_filters.
const std::vector<std::string> STATUS_CHOICES = {"Tümü", "Aktif", "Taslak", "Arşivlenmiş"};
const std::vector<std::string> IMAGE_CHOICES = {"Tümü", "Resmi olan", "Resmi olmayan", "Tek görselli", "2+ görselli"};
// The bands meet without a gap: 39 belongs to the first and 40 to the second.
const std::vector<std::string> SCORE_CHOICES = {"Tümü", "0-39", "40-69", "70-100"};
const std::vector<std::string> SORT_CHOICES = {"Puan düşük→yüksek", "Puan yüksek→düşük", "Ad A→Z",
                                               "Ad Z→A",           "Stok çok→az",       "Görsel az→çok"};

}  // namespace

// Each step adds its part to the page's layout, so the order of the calls is the order on screen.
ProductCenterPage::ProductCenterPage(ManagerApp& app, QWidget* parent) : CentrePage(parent) {
    build_banner(app);
    build_actions(app);
    layout()->addWidget(build_progress_strip(app, this, "productProgress"));
    build_panes(app);
}

void ProductCenterPage::build_banner(ManagerApp& app) {
    // The tiles below take the addresses of the first five entries, so the order in this container
    // decides which figure appears under which caption.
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

// Collects the commands in one holder whose layout wraps, so a narrow window moves buttons to a
// new line instead of cutting them off.
void ProductCenterPage::build_actions(ManagerApp& app) {
    auto* holder = new QWidget(this);
    auto* row = new WrappingRowLayout(holder, 8);
    row->setContentsMargins(0, 0, 0, 8);
    sync_button = add_sync_commands(app, holder, row, app.product_sync_var, [&app] { load_products(app); }, 2);
    // The command is named by its member in ProductsState, and the app is passed along to find it;
    // the Excel loading button below works the same way.
    export_button = hooked_button(app, holder, "Seçilileri Excel'e Aktar", &ProductsState::export_products_excel);
    row->add_widget(fixed_width(export_button));
    load_excel_button = hooked_button(app, holder, "Excel Yükle / Önizle", &ProductsState::load_product_excel_changes);
    row->add_widget(fixed_width(load_excel_button));
    add_pending_commands(
        app, holder, row, [&app] { app.apply_product_pending_changes(); },
        [&app] {
            // The hook is looked up at the click, not when the page is built, so it can be set
            // later; while it is unset the click does nothing.
            if (app.discard_product_changes) app.discard_product_changes();
        },
        app.apply_product_pending_btn, app.discard_product_pending_btn);
    add_shown_count(holder, row, app.product_visible_var, 3);
    layout()->addWidget(holder);
}

// start_split comes first because both panes take the split as their parent. The left pane is
// added before the editor, which fixes their sides.
void ProductCenterPage::build_panes(ManagerApp& app) {
    start_split();
    split->addWidget(build_left_pane(app, split));
    split->addWidget(build_editor_pane(app, split, "product", "product.select_prompt", "product.seo_score.badge",
                                       [](QWidget* pane) {
                                           auto* frame = make_label_frame(pane, "Seçili Ürünü Düzenle");
                                           // Gives the frame a name by which the code that fills
                                           // it can find it.
                                           frame->setObjectName("productEditorFrame");
                                           // Constructed with the frame as parent, so it becomes
                                           // the frame's layout. It is left empty here; the editor
                                           // widget is added later.
                                           auto* editor_column = new QVBoxLayout(frame);
                                           editor_column->setContentsMargins(8, 4, 8, 8);
                                           return frame;
                                       }));
    // Has to be last: build_left_pane sets both product_tree and model, and the model is
    // dereferenced here.
    place_split(product_tree, *model);
}

// Stacks the search, the filters, the tick commands and the list. Only the list gets a stretch, so
// it takes the remaining height.
QWidget* ProductCenterPage::build_left_pane(ManagerApp& app, QWidget* parent) {
    auto* pane = new QWidget(parent);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(6);

    auto* search = make_label_frame(pane, "Ara");
    // The search passes false to the filter function, while the filter and sort boxes pass true,
    // so that function can tell the two apart.
    build_search_row(app, search,
                     {"productSearch", &app.product_search_var, "product-search",
                      [&app] { _apply_product_filters_for_app(app, false); }, "product"})
        ->setContentsMargins(8, 4, 8, 8);
    column->addWidget(search);
    column->addWidget(attach_detail_filters(app, "product", build_filters(app, pane)));
    column->addWidget(build_tick_row(
        pane, app.product_selection_var, [&app] { select_visible_products(app); },
        [&app] { clear_product_selection(app); }));

    // The page owns the model, not the pane, and the tree is built on it, so the model must exist
    // first.
    model = make_product_list_model(this);
    product_tree = build_ticked_list(pane, model, "productTree");
    column->addWidget(product_tree, 1);
    return pane;
}

// Ties each box to its app variable, its choices and the member that receives the box. All four
// share one change command, so sorting takes the same path as filtering, and only the frame of the
// result is passed on.
QWidget* ProductCenterPage::build_filters(ManagerApp& app, QWidget* parent) {
    return build_filter_grid(app, parent, {8, 0, 8, 4},
                             {{"Durum", &app.product_status_filter_var, &STATUS_CHOICES, &status_combo},
                              {"Resim", &app.product_image_filter_var, &IMAGE_CHOICES, &image_combo},
                              {"SEO Puanı", &app.product_score_filter_var, &SCORE_CHOICES, &score_combo},
                              {"Sırala", &app.product_sort_var, &SORT_CHOICES, &sort_combo}},
                             [&app] { _apply_product_filters_for_app(app, true); },
                             [&app] { reset_product_filters(app); })
        .frame;
}

}  // namespace tessellor
