#pragma once
// The main window's state of the dashboard, settings, support and FAQ pages
// and the audit log. ManagerApp inherits it, so its fields read as
// app.<field>.

#include "desktop/shell/observable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QPushButton;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace tessellor {

struct PagesState {
    // Dashboard: the four chips (collections, products, images, SEO
    // attention), the history list and the attention count (nothing: work
    // it out again at the next redraw).
    std::array<TextVar, 4> dashboard_metric_vars{TextVar{"—"}, TextVar{"—"}, TextVar{"—"}, TextVar{"—"}};
    QTreeWidget* dashboard_history_tree = nullptr;
    std::optional<std::int64_t> _dashboard_seo_count_cache;
    // A large catalog is counted on a worker; one count runs at a time.
    bool _dashboard_seo_count_running = false;
    // The history is read on a worker: the number of the latest read (an
    // older read that ends later is dropped) and the shop its rows belong to.
    std::uint64_t _history_read_ticket = 0;
    std::string _history_shop;

    // Settings.
    BoolVar load_cache_on_start_var{true};
    TextVar startup_page_var;
    TextVar settings_sync_product_var{"—"};
    TextVar settings_sync_collection_var{"—"};
    TextVar settings_sync_media_var{"—"};
    QPushButton* settings_sync_now_btn = nullptr;
    QPushButton* settings_update_check_btn = nullptr;
    bool _settings_sync_running = false;
    // The manual update check of the settings page's version strip; the
    // updater registers it. The button is disabled while none is registered.
    std::function<void()> manual_update_check;

    // Support and FAQ.
    QWidget* support_tab = nullptr;
    QWidget* faq_tab = nullptr;
    QTabWidget* faq_notebook = nullptr;
};

}  // namespace tessellor
