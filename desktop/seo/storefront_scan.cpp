/*
 * Runs the live crawl of the store's public pages, one at a time, and keeps its result in the
 * window's state. The start copies the settings, selections and record lists into a request and
 * hands it to a worker, which finds the address, crawls and reports progress. The outcome is
 * posted back to the window thread, where it is either finished or failed, and both ways release
 * the buttons. A ticket and the tenant context decide whether the result still belongs to the
 * store shown. Stopping is only a request: it raises a shared flag that the crawl polls.
 */
#include "desktop/seo/storefront_scan.h"

#include "catalog_core/account/auth_generation.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/read_documents.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/storefront/crawler.h"
#include "catalog_core/storefront/scan_settings.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/seo/seo_center.h"
#include "desktop/shell/audit.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"

#include <QPushButton>

#include <memory>
#include <set>

namespace tessellor {
namespace {

constexpr const char* SCAN_TITLE = "Canlı SEO Tarama";
constexpr std::size_t PROGRESS_ADDRESS_CHARACTERS = 80;

// The footer's bar and status text. Not through set_activity_progress: that
// also writes into whatever busy window is open, which during a scan belongs
// to another task. Any thread.
void footer_progress(ManagerApp& app, double percent, const std::string& text) {
    const std::string shown = ui_text(text);
    post_to_window(app, [&app, percent, shown] {
        app.activity_progress_var.set(percent);
        app.activity_status_var.set(shown);
    });
}

// The flag and both buttons change together, so exactly one of start and stop is usable during and
// after a scan. The flag is what refuses a second start; the buttons may not exist yet.
void set_controls_scanning(ManagerApp& app, bool scanning) {
    app._storefront_scan_running = scanning;
    if (app.storefront_scan_btn) app.storefront_scan_btn->setEnabled(!scanning);
    if (app.storefront_cancel_btn) app.storefront_cancel_btn->setEnabled(scanning);
}

// What the worker takes with it; the window's lists are not read again.
struct ScanRequest {
    std::shared_ptr<SecureBackendShopifyClient> client;
    std::string shop_field;
    RecordList products;
    RecordList collections;
    storefront::StorefrontScanSettings settings;
    std::set<std::string> product_ids;
    std::set<std::string> collection_ids;
    TenantContext tenant;
    // The window's scan counter as it stood when this scan began. Once the counter moves on, the
    // request is stale.
    std::uint64_t ticket = 0;
};

// The window still shows the store the scan was started for, and no
// store-session reset came between.
bool scan_is_current(ManagerApp& app, const ScanRequest& request) {
    // Both tests are needed. A scan started with ticket 4 is refused after a reset has made the
    // counter 5, even if the same store is shown again and the tenant context would match.
    return request.ticket == app._storefront_scan_ticket && _tenant_context_is_current_for_app(app, request.tenant);
}

std::set<std::string> id_set(const std::vector<std::string>& ids) { return {ids.begin(), ids.end()}; }

// Turkish, as the activity feed translates what it is given.
std::string summary_of(const json::object& scan) {
    return std::to_string(json::get_int(scan, "targets")) + " sayfa • " +
           std::to_string(json::get_array(scan, "findings").size()) + " bulgu";
}

void finish_scan(ManagerApp& app, const ScanRequest& request, const std::string& row, json::object scan) {
    // Done before the test for a stale scan, because a dropped result must also leave the window
    // ready for the next one.
    set_controls_scanning(app, false);
    if (!scan_is_current(app, request)) {
        // Scanned for a store the window no longer shows: nothing is kept or audited.
        app.activity_update(row, "İPTAL", "Mağaza değişti; tarama sonucu kullanılmadı.", "—");
        app.storefront_status_var.set(ui_text("seo.scan.dropped"));
        footer_progress(app, 0, "seo.scan.dropped");
        return;
    }
    // The flag is read as well as the scan's own mark, since the stop may have been pressed after
    // the crawl last looked. A stopped scan is still kept and shown with what it found so far.
    const bool stopped = json::get_bool(scan, "cancelled") || app.storefront_cancel_event.load();
    const bool time_limited = json::get_bool(scan, "time_limited");
    const std::string pages = std::to_string(json::get_int(scan, "targets"));
    const std::string findings = std::to_string(json::get_array(scan, "findings").size());
    app.activity_update(row, stopped ? "DURDURULDU" : "TAMAMLANDI", summary_of(scan), stopped ? "—" : "100%");
    _record_audit(app, "SEO", "Canlı mağaza SEO taraması",
                  ui_text("seo.scan.audit", {{"pages", pages},
                                             {"findings", findings},
                                             {"delay", json::format_number(json::get_double(scan, "request_delay"))}}),
                  json::get_int(scan, "targets"), stopped ? "Durduruldu" : AUDIT_STATUS_DONE);
    // The findings are copied out before the scan itself is moved. The page and finding counts
    // were turned to text above for the same reason, as they are still needed for the status.
    app.storefront_findings = json::get_array(scan, "findings");
    app.storefront_scan = std::move(scan);
    try {
        _refresh_seo_center(app);  // its summary reads the kept scan
    } catch (const std::exception& e) {
        app.log(e.what());  // the scan is kept; the SEO centre redraws when next shown
    }
    _refresh_storefront_tree(app);
    // A stop takes precedence over the time limit when both apply.
    const char* key = stopped ? "seo.scan.cancelled" : time_limited ? "seo.scan.time_limited" : "seo.scan.done";
    const std::string status = ui_text(key, {{"pages", pages}, {"findings", findings}});
    app.storefront_status_var.set(status);
    // The footer no longer shows the last address as if the scan went on.
    footer_progress(app, stopped ? 0 : 100, status);
}

void fail_scan(ManagerApp& app, const ScanRequest& request, const std::string& row, const std::string& error) {
    set_controls_scanning(app, false);
    // The row is empty when the failure came before the activity entry was made, and then there is
    // none to update.
    if (!row.empty()) app.activity_update(row, "HATA", error, "—");
    app.storefront_status_var.set(ui_text("Tarama başarısız"));
    footer_progress(app, 0, "Tarama başarısız");
    // The buttons and status are reset for any failure, but a message box appears only if the
    // window still shows the store that was scanned.
    if (scan_is_current(app, request)) showerror(&app, SCAN_TITLE, error);
}

void run_scan(ManagerApp& app, const std::shared_ptr<const ScanRequest>& request) {
    // Declared outside the try block so that the handler can name the activity row if the crawl
    // fails later.
    std::string row;
    try {
        const std::string base = _storefront_base_url(app, request->shop_field);
        // An empty address ends the scan before an activity row exists, so only the buttons and
        // the status have to be put back.
        if (base.empty()) {
            post_to_window(app, [&app] {
                set_controls_scanning(app, false);
                app.storefront_status_var.set(ui_text("seo.scan.idle"));
                showwarning(&app, SCAN_TITLE, "Önce Shopify mağazasına bağlanın.");
            });
            return;
        }
        row = app.activity_add("Canlı SEO tarama", base + " • " + ui_text(request->settings.scope), "İŞLENİYOR", "0%");
        storefront::CrawlOptions options;
        options.scope = request->settings.scope;
        options.limit = request->settings.limit;
        options.request_delay = request->settings.delay;
        options.selected_product_ids = request->product_ids;
        options.selected_collection_ids = request->collection_ids;
        options.cancel = [&app] { return app.storefront_cancel_event.load(); };
        // Called by the crawl on the worker, so both displays are updated through posts: the
        // footer with the percentage and the shortened address, the panel with the page count.
        options.progress = [&app](int page, int limit, const std::string& url) {
            const int percent = storefront::scan_progress_percent(page, limit);
            footer_progress(app, percent, "Canlı SEO • " + std::to_string(page) + "/" + std::to_string(limit) +
                                                   " • " + storefront::first_characters(url, PROGRESS_ADDRESS_CHARACTERS));
            post_to_window(app, [&app, page, limit] {
                app.storefront_status_var.set(
                    ui_text("seo.scan.progress", {{"done", std::to_string(page)}, {"total", std::to_string(limit)}}));
            });
        };
        auto scan = std::make_shared<json::object>(
            storefront::crawl_storefront(base, request->products, request->collections, options));
        // Held by a shared pointer so that the posted lambda can move the scan out without copying
        // it.
        post_to_window(app, [&app, request, row, scan] { finish_scan(app, *request, row, std::move(*scan)); });
    } catch (const std::exception& e) {
        post_to_window(app, [&app, request, row, error = std::string(e.what())] { fail_scan(app, *request, row, error); });
    }
}

}  // namespace

// Works out the address to crawl from the shop's details, the client's shop and the typed shop
// field. It may query the store and wait for the answer, which is why the scan calls it on its
// worker. Without a client the result is empty.
std::string _storefront_base_url(ManagerApp& app, const std::string& shop_field) {
    const std::shared_ptr<SecureBackendShopifyClient> client = app.client.get();
    if (!client) return {};
    json::object shop = app.shop_info.get();
    if (shop.empty()) {
        try {
            shop = json::get_object(client->query(SHOP_QUERY), "shop");
        } catch (const std::exception&) {
            shop = {};  // the other facts still give an address
        }
        if (!shop.empty()) {
            const TenantContext tenant = _tenant_context_for_app(app, client.get());
            post_to_window(app, [&app, shop, tenant] {
                // The fetched details are kept for later callers, but only if nothing else has
                // filled them meanwhile and the store is still the one they were read from.
                if (app.shop_info.get().empty() && _tenant_context_is_current_for_app(app, tenant)) app.shop_info.set(shop);
            });
        }
    }
    return storefront::storefront_public_address(shop, client->shop(), shop_field);
}

void _start_storefront_scan(ManagerApp& app) {
    if (app._storefront_scan_running) return;
    auto request = std::make_shared<ScanRequest>();
    request->client = app.client.get();
    if (!request->client) {
        showwarning(&app, SCAN_TITLE, "Önce Shopify mağazasına bağlanın.");
        return;
    }
    // The scope box holds translated text, so it is turned back to its canonical form; the
    // comparisons with fixed scope names below depend on that.
    request->settings = storefront::read_storefront_scan_settings(canonical_ui_text(app.storefront_scope_var.get()),
                                                                  app.storefront_limit_var.get(),
                                                                  app.storefront_delay_var.get());
    if (app.hooks.selected_product_ids) request->product_ids = id_set(app.hooks.selected_product_ids());
    request->collection_ids = id_set(selected_collection_ids(app));
    // A scan of the selection with nothing selected would have no target, so the quick scope is
    // offered instead. Refusing leaves before the ticket or the running flag has changed;
    // accepting also updates the scope box.
    if (request->settings.scope == "Seçililer" && request->product_ids.empty() && request->collection_ids.empty()) {
        if (!askyesno(&app, "Seçililer", "Ürün/Koleksiyon seçimi yok. Hızlı taramaya geçilsin mi?")) return;
        request->settings.scope = "Hızlı";
        app.storefront_scope_var.set(ui_text("Hızlı"));
    }
    request->shop_field = app.shop_var.get();
    request->products = app.products;
    request->collections = app.collections;
    request->tenant = _tenant_context_for_app(app, request->client.get());
    // Raised and stored in one step: a counter of 3 becomes 4 in both the window and the request,
    // which makes any earlier request stale.
    request->ticket = ++app._storefront_scan_ticket;

    // A stop leaves the flag raised after its scan has ended, so it must be lowered before the
    // worker starts, or the new crawl would see it at once.
    app.storefront_cancel_event = false;
    set_controls_scanning(app, true);
    app.storefront_status_var.set(ui_text("Tarama hazırlanıyor…"));
    run_worker([&app, request = std::shared_ptr<const ScanRequest>(request)] { run_scan(app, request); });
}

// Does not wait or touch the buttons. They change when the worker's outcome arrives on the window
// thread.
void _cancel_storefront_scan(ManagerApp& app) {
    app.storefront_cancel_event = true;
    app.storefront_status_var.set(ui_text("Durdurma isteği alındı…"));
}

// Clears the kept scan at once but leaves the running flag alone: a crawl in progress resets it
// when it comes back, and until then no new scan can start.
void _forget_storefront_scan_for_app(ManagerApp& app) {
    if (app._storefront_scan_running) app.storefront_cancel_event = true;
    ++app._storefront_scan_ticket;  // what the running scan brings back is not kept
    app.storefront_scan = {};
    app.storefront_findings = {};
    _refresh_storefront_tree(app);
}

}  // namespace tessellor
