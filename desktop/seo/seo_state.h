#pragma once
// The main window's state of the SEO centre. ManagerApp inherits it,
// so its fields read as app.<field>. The owner of this area declares the
// fields here, with their initial values as member initialisers (translated
// initial texts may call ui_text: the interface language is active by then).

#include "catalog_core/base/json_io.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/seo/seo_center_analysis.h"
#include "catalog_core/seo/seo_center_memo.h"
#include "desktop/seo/score_panel.h"
#include "desktop/shell/observable.h"

#include <QPointer>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QDialog;
class QPushButton;
class QScrollArea;
class QWidget;

namespace tessellor {

class SeoEntityList;
struct SeoPreparedLines;

struct SeoState {
    // The last storefront scan and its findings; empty before the first scan.
    json::object storefront_scan;
    json::array storefront_findings;
    // Stop request of a running storefront scan; any thread may set, clear and test it.
    std::atomic<bool> storefront_cancel_event{false};

    // The score headers of the product and media editors by key.
    std::map<std::string, ScorePanel> _seo_score_panels;

    // The page (built once) and its controls.
    QWidget* seo_tab = nullptr;
    QPushButton* seo_sync_btn = nullptr;
    QPushButton* seo_refresh_btn = nullptr;
    // Where the technical storefront panel sits (between the commands and the cards).
    QWidget* seo_technical_host = nullptr;
    // The banner chips: overall, products, collections and images needing
    // attention, and the good records.
    std::array<TextVar, 5> seo_stats_vars{TextVar{"—"}, TextVar{"—"}, TextVar{"—"}, TextVar{"—"}, TextVar{"—"}};

    // The record lists by group key ("product", "collection", "image").
    std::map<std::string, SeoEntityList*> seo_entity_trees;
    // Sections whose list is redrawn when their card is next shown.
    std::set<std::string> _seo_group_dirty;
    // The lines the last refresh prepared for each group's list (by
    // SeoEntityGroup), until the list takes them.
    std::array<std::shared_ptr<SeoPreparedLines>, 3> _seo_prepared_lines;

    // The result of the last refresh (scores, lines, findings, summary) and
    // its findings; nothing before the first refresh and after a store
    // change. Replaced whole, never changed in place.
    std::shared_ptr<const SeoCenterAnalysis> seo_analysis;
    std::shared_ptr<const std::vector<SeoFinding>> seo_findings;
    // The lines and checks the last refresh kept for the next.
    std::shared_ptr<const SeoCenterMemo> _seo_memo;

    // The refresh runs on a worker: the number of the newest start, whether
    // one runs, and whether another was asked for meanwhile.
    std::uint64_t _seo_refresh_ticket = 0;
    bool _seo_refresh_running = false;
    bool _seo_refresh_again = false;

    // The SEO centre's windows of the findings while they are open: the
    // issue-group browsers by group key (their window holds all three), the
    // findings list and the summary.
    std::map<std::string, QPointer<QWidget>> seo_group_browsers;
    QPointer<QDialog> seo_issue_groups_window;
    QPointer<QDialog> seo_findings_window;
    QPointer<QDialog> seo_summary_window;

    // The technical SEO panel (storefront scan controls and result cards),
    // built by _build_seo_technical_panel_for_app in seo_technical_host,
    // shown in place of the card row and lists by its button.
    QPointer<QWidget> seo_technical_frame;
    QPointer<QPushButton> seo_manual_technical_btn;
    bool seo_technical_visible = false;
    // The scan settings (scope, page limit, pause) and their button.
    QPointer<QWidget> storefront_advanced_frame;
    QPointer<QPushButton> storefront_advanced_btn;
    bool storefront_advanced_visible = false;
    // The fields as typed; the scope shows its translation.
    TextVar storefront_scope_var{ui_text("Hızlı")};
    TextVar storefront_limit_var{"40"};
    TextVar storefront_delay_var{"0.35"};
    QPointer<QPushButton> storefront_scan_btn;
    QPointer<QPushButton> storefront_cancel_btn;
    QPointer<QPushButton> storefront_export_btn;
    TextVar storefront_status_var{ui_text("seo.scan.idle")};
    bool _storefront_scan_running = false;
    // The number of the newest scan; a store-session reset moves it on, so a
    // scan started before then keeps nothing when it ends.
    std::uint64_t _storefront_scan_ticket = 0;
    // The result cards: their scroll area, its container, the counts of
    // "Kritik", "Uyarı" and "İyi" checks of the last scan, the families drawn.
    QPointer<QScrollArea> seo_technical_canvas;
    QPointer<QWidget> seo_technical_cards_inner;
    TextVar seo_technical_critical_var{"—"};
    TextVar seo_technical_warning_var{"—"};
    TextVar seo_technical_good_var{"—"};
    json::array seo_technical_group_rows;
};

}  // namespace tessellor
