#pragma once
// The main window's state of the SEO centre. ManagerApp inherits it,
// so its fields read as app.<field>. The owner of this area declares the
// fields here, with their initial values as member initialisers (translated
// initial texts may call ui_text: the interface language is active by then).

#include "catalog_core/base/json_io.h"
#include "catalog_core/seo/seo_center_analysis.h"
#include "desktop/seo/score_panel.h"
#include "desktop/shell/observable.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QPushButton;
class QWidget;

namespace tessellor {

class SeoEntityList;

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

    // The result of the last refresh (scores, lines, findings, summary) and
    // its findings; nothing before the first refresh and after a store
    // change. Replaced whole, never changed in place.
    std::shared_ptr<const SeoCenterAnalysis> seo_analysis;
    std::shared_ptr<const std::vector<SeoFinding>> seo_findings;

    // The refresh runs on a worker: the number of the newest start, whether
    // one runs, and whether another was asked for meanwhile.
    std::uint64_t _seo_refresh_ticket = 0;
    bool _seo_refresh_running = false;
    bool _seo_refresh_again = false;
};

}  // namespace tessellor
