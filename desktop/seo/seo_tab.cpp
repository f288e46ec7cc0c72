// Page 7: the SEO centre. The banner with its five figures, the commands
// (sync, recompute), the technical panel's place and the three card
// sections with their record lists. The page edits nothing itself: a
// double-click opens the record in its own centre.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/seo/seo_center.h"
#include "desktop/seo/seo_lists.h"
#include "desktop/seo/seo_technical_panel.h"
#include "desktop/seo/seo_workbench_row.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_builders.h"
#include "desktop/shell/page_scaffolding.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tessellor {

namespace {

// The widest the hint grows before it wraps.
constexpr int HINT_WRAP_PX = 520;

// Builds the row of commands and leaves its two buttons and the sync text in app, so other code
// can reach them after this returns. Both commands run through guard_command.
QWidget* command_row(ManagerApp& app, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);
    app.seo_sync_btn =
        make_button(row, "⟳ Shopify ile Senkronize Et", guard_command(app, "Hata", [&app] { _load_seo_data_for_app(app); }));
    app.seo_sync_btn->setObjectName("seoSync");
    layout->addWidget(app.seo_sync_btn);
    layout->addSpacing(8);
    // The variable must exist before the label, which takes its first text from it and then
    // subscribes to it.
    app.seo_sync_var = std::make_unique<TextVar>(ui_text("sync.last", {{"time", ui_text("sync.never")}}));
    auto* synced = text_label(row, app.seo_sync_var->get(), TL_MUTED, nullptr, 9);
    synced->setObjectName("seoSyncLabel");
    app.seo_sync_var->subscribe(synced, [synced](const std::string& v) {
        // The label keeps room for its whole text; the hint at the right wraps instead.
        synced->setText(qs(v));
        // The style's font counts only once the label is polished; measured earlier, the width
        // could come from another font and cut the text. The 2 extra pixels are slack.
        synced->ensurePolished();
        synced->setMinimumWidth(synced->fontMetrics().horizontalAdvance(synced->text()) + 2);
    });
    layout->addWidget(synced);
    layout->addSpacing(8);
    app.seo_refresh_btn =
        make_button(row, "Analizi Yenile", guard_command(app, "Hata", [&app] { _refresh_seo_center(app); }));
    app.seo_refresh_btn->setObjectName("seoRefresh");
    layout->addWidget(app.seo_refresh_btn);
    layout->addStretch(1);
    auto* hint = text_label(row, ui_text("SEO Merkezi yalnız sorunları gösterir. Düzenlemek için kayda çift tıklayın."),
                            TL_MUTED, TL_BG, 9, false, HINT_WRAP_PX);
    hint->setObjectName("seoHint");
    hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(hint);
    return row;
}

// Redraws a section put off until it is shown. Other pages' keys and sections without a mark
// return at once: with only "product" marked, showing "image" does nothing. The mark goes before
// the redraw, so one set during the redraw is kept.
void redraw_shown_dirty_section(ManagerApp& app, const std::string& key, const std::string& section) {
    if (key != "seo" || !app._seo_group_dirty.count(section)) return;
    app._seo_group_dirty.erase(section);
    _refresh_seo_entity_tree_for_app(app, section);
}

}  // namespace

void _build_seo_tab(ManagerApp& app) {
    QWidget* page = app._add_page("SEO Merkezi");
    page->setObjectName("seoTab");
    // The cast is unchecked, so _add_page has to give the page a box layout. Widgets then stand in
    // the order they are added here.
    auto* column = static_cast<QBoxLayout*>(page->layout());
    column->setContentsMargins(10, 10, 10, 10);
    app.seo_tab = page;

    // Each figure is tied to a slot of seo_stats_vars by position: 0 overall, 1 product, 2
    // collection, 3 image, 4 good. Code that fills the array must keep this order.
    app._build_page_banner(page, "SEO Merkezi", "seo.core.subtitle",
                           {{"seo.core.metric.overall", &app.seo_stats_vars[0], TL_GREEN_2},
                            {"seo.core.metric.product", &app.seo_stats_vars[1], "#5C6AC4"},
                            {"seo.core.metric.collection", &app.seo_stats_vars[2], "#2C6ECB"},
                            {"seo.core.metric.image", &app.seo_stats_vars[3], TL_WARNING},
                            {"seo.core.metric.good", &app.seo_stats_vars[4], "#70AD47"}},
                           [&app] { _show_page_help_for_app(app, "seo"); });
    column->addWidget(command_row(app, page));
    column->addWidget(_build_seo_workbench_row_for_app(app, page));

    auto* technical = new QWidget(page);
    // The technical panel looks for this exact name when it stretches itself over the page. Under
    // another name the host would keep its height and the panel could not grow.
    technical->setObjectName("seoTechnicalHost");
    auto* technical_layout = new QVBoxLayout(technical);
    technical_layout->setContentsMargins(0, 0, 0, 8);
    column->addWidget(technical);
    app.seo_technical_host = technical;
    _build_seo_technical_panel_for_app(app, technical);

    const auto frames = app._build_card_sections(page, seo_card_sections(), "seo");
    for (const auto& section : seo_card_sections()) {
        const auto frame = frames.find(section.id);
        // A section for which no frame came back is skipped and gets no list.
        if (frame != frames.end()) _build_seo_entity_group_for_app(app, frame->second, section.id);
    }

    // The index is this page's number. The callbacks hold app by reference, so app must outlive
    // them.
    app.catalog_page_redraws[7] = [&app] { _refresh_seo_center(app); };
    // Assigning replaces an earlier handler. It receives the page key as well, which
    // redraw_shown_dirty_section checks.
    app.hooks.card_section_shown = [&app](const std::string& key, const std::string& section) {
        redraw_shown_dirty_section(app, key, section);
    };
}

}  // namespace tessellor
