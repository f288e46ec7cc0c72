#include "desktop/shell/dashboard.h"

#include "catalog_core/catalog_view/seo_attention.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/audit.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "catalog_core/catalog_view/derived_media.h"

#include <QTreeWidget>

#include <algorithm>

namespace tessellor {

namespace {

constexpr std::size_t DASHBOARD_HISTORY_LIMIT = 30;

std::string count_or_dash(std::size_t n) { return n == 0 ? "—" : std::to_string(n); }

std::string seo_attention_text(ManagerApp& app) {
    if (app.collections.empty() && app.products.empty() && app.media_items.empty()) return "—";
    if (!app._dashboard_seo_count_cache) {
        const RecordList derived = app.media_items.empty() ? media_records_of_products(app.products) : RecordList{};
        const RecordList& images = app.media_items.empty() ? derived : app.media_items;
        app._dashboard_seo_count_cache = seo_attention_count(app.products, app.collections, images);
    }
    return app._dashboard_seo_count_cache ? std::to_string(*app._dashboard_seo_count_cache) : "—";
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
    app.dashboard_metric_vars[3].set(seo_attention_text(app));
    _refresh_history(app);
}

void _refresh_history(ManagerApp& app) {
    QTreeWidget* tree = app.dashboard_history_tree;
    if (!tree) return;
    tree->clear();
    QList<QTreeWidgetItem*> rows;
    for (const auto& entry : _read_audit(app, DASHBOARD_HISTORY_LIMIT)) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, qs(history_time(entry.time)));
        item->setText(1, qs(entry.kind));
        item->setText(2, qs(entry.title));
        item->setText(3, qs(entry.detail));
        rows.push_back(item);
    }
    tree->addTopLevelItems(rows);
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
