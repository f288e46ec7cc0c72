#include "desktop/shell/dashboard.h"

#include "catalog_core/base/background_release.h"
#include "catalog_core/catalog_view/seo_attention.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/base/constants.h"
#include "desktop/shell/audit.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/threading.h"
#include "desktop/store/tenant_guards.h"
#include "catalog_core/catalog_view/derived_media.h"

#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace tessellor {

namespace {

constexpr std::size_t DASHBOARD_HISTORY_LIMIT = 30;

std::string count_or_dash(std::size_t n) { return n == 0 ? "—" : std::to_string(n); }

// Up to this many records the attention count is worked out at once; a
// larger catalog is counted on a worker, so the window never waits for it.
constexpr std::size_t DASHBOARD_COUNT_ON_WINDOW_MAX = 5000;

// The image source is the image list, or the products' own images when that
// list is empty.
std::optional<std::int64_t> attention_count(const RecordList& products, const RecordList& collections,
                                            const RecordList& media) {
    if (!media.empty()) return seo_attention_count(products, collections, media);
    return seo_attention_count(products, collections, media_records_of_products(products));
}

std::string count_text(const std::optional<std::int64_t>& count) { return count ? std::to_string(*count) : "—"; }

void show_seo_attention(ManagerApp& app);

// The chip keeps what it shows until the count arrives. The count is kept
// only while the three lists are still the ones it was worked out from
// (records are shared snapshots, so a changed list holds other pointers);
// otherwise a dashboard on screen counts the new lists.
void count_attention_on_worker(ManagerApp& app) {
    if (app._dashboard_seo_count_running) return;
    app._dashboard_seo_count_running = true;
    struct CountedLists {
        RecordList products, collections, media;
    };
    // Whoever lets go of the lists last, they are freed away from the window.
    const std::shared_ptr<const CountedLists> lists =
        owned_with_background_release(new CountedLists{app.products, app.collections, app.media_items});
    run_worker([&app, lists] {
        const auto count = attention_count(lists->products, lists->collections, lists->media);
        post_to_window(app, [&app, count, lists] {
            app._dashboard_seo_count_running = false;
            if (app._dashboard_seo_count_cache) return;  // a cached snapshot brought its count meanwhile
            if (app.products != lists->products || app.collections != lists->collections ||
                app.media_items != lists->media) {
                if (app._active_nav_target == 0) show_seo_attention(app);
                return;
            }
            app._dashboard_seo_count_cache = count;
            app.dashboard_metric_vars[3].set(count_text(count));
        });
    });
}

void show_seo_attention(ManagerApp& app) {
    if (app.collections.empty() && app.products.empty() && app.media_items.empty()) {
        app.dashboard_metric_vars[3].set("—");
        return;
    }
    if (!app._dashboard_seo_count_cache) {
        const std::size_t records = app.products.size() + app.collections.size() + app.media_items.size();
        if (records > DASHBOARD_COUNT_ON_WINDOW_MAX) {
            count_attention_on_worker(app);
            return;
        }
        app._dashboard_seo_count_cache = attention_count(app.products, app.collections, app.media_items);
    }
    app.dashboard_metric_vars[3].set(count_text(app._dashboard_seo_count_cache));
}

// "2026-12-21T09:05:33" -> "2026-12-21 09:05".
std::string history_time(std::string time) {
    std::replace(time.begin(), time.end(), 'T', ' ');
    // Cut by characters, not bytes, so a damaged value never splits a letter.
    const QString shown = qs(time).left(16);
    return ss(shown);
}

}  // namespace

void refresh_dashboard(ManagerApp& app) {
    if (!app.dashboard_history_tree) return;
    app.dashboard_metric_vars[0].set(count_or_dash(app.collections.size()));
    app.dashboard_metric_vars[1].set(count_or_dash(app.products.size()));
    app.dashboard_metric_vars[2].set(count_or_dash(app.media_items.size()));
    show_seo_attention(app);
    _refresh_history(app);
}

namespace {

void show_history(ManagerApp& app, const std::vector<AuditEntry>& entries) {
    QTreeWidget* tree = app.dashboard_history_tree;
    tree->clear();
    QList<QTreeWidgetItem*> rows;
    for (const auto& entry : entries) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, qs(history_time(entry.time)));
        // The program writes its kinds and titles as Turkish source phrases;
        // they show in the interface language. A summary was written in the
        // language of its moment and shows as it stands.
        item->setText(1, qs(ui_text(entry.kind)));
        item->setText(2, qs(ui_text(entry.title)));
        item->setText(3, qs(entry.detail));
        rows.push_back(item);
    }
    tree->addTopLevelItems(rows);
}

}  // namespace

void _refresh_history(ManagerApp& app) {
    if (!app.dashboard_history_tree) return;
    const std::string shop = _authenticated_shop_for_app(app);
    const std::uint64_t ticket = ++app._history_read_ticket;
    // Rows of another shop never stay while the new ones are read.
    if (shop != app._history_shop) show_history(app, {});
    app._history_shop = shop;
    if (shop.empty()) return;
    // The file is read off the window thread: a large log never stalls it.
    run_worker([&app, shop, ticket] {
        auto entries = read_recent_audit(app_paths().AUDIT_LOG_PATH, shop, DASHBOARD_HISTORY_LIMIT);
        post_to_window(app, [&app, ticket, entries = std::move(entries)] {
            if (ticket != app._history_read_ticket || !app.dashboard_history_tree) return;  // a newer read runs
            show_history(app, entries);
        });
    });
}

void _show_history_detail(ManagerApp& app) {
    QTreeWidget* tree = app.dashboard_history_tree;
    const QTreeWidgetItem* first = nullptr;
    int first_row = -1;
    if (tree) {
        for (const QTreeWidgetItem* item : tree->selectedItems()) {
            const int row = tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
            if (first_row < 0 || row < first_row) {
                first_row = row;
                first = item;
            }
        }
    }
    if (!first) {
        showinfo(&app, "İşlem Geçmişi", "Önce geçmişten bir işlem seçin.");
        return;
    }
    const std::string text = ss(first->text(0)) + "\n\n" + ss(first->text(1)) + " — " + ss(first->text(2)) + "\n\n" +
                             ss(first->text(3));
    showinfo(&app, "İşlem Detayı", text);
}

}  // namespace tessellor
