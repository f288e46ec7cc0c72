/*
 * Writes the ticked products to an Excel workbook at a path the user picks. The window thread asks
 * for the sections and the path and fills one ExportJob; a worker then adds the variant details if
 * that section was chosen, writes the file and posts the result back. Details read from the store
 * wait in the job, and finish puts them into the editor's cache on the window thread.
 */
#include "desktop/products/product_excel_export.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/read_channel.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/product_editor/product_editor_reads.h"
#include "catalog_core/products/product_workbook_writer.h"
#include "desktop/products/product_excel_sections.h"
#include "desktop/products/product_list.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"
#include "desktop/workbook/workbook_task_report.h"

#include <filesystem>

namespace tessellor {
namespace {

constexpr const char* TITLE = "Ürün Excel";

// Everything one export needs, shared by the window thread and the worker. The window thread fills
// it before the worker starts, and finish reads it after the worker has posted its result.
struct ExportJob {
    RecordList products;
    ProductExportOptions options;
    std::filesystem::path path;
    std::shared_ptr<SecureBackendShopifyClient> client;  // with the variants only
    TenantContext tenant;
    WorkbookTaskReport report;
    // Details read from the store for the variant sheet, kept for the editor.
    std::vector<std::pair<std::string, json::object>> read_details;
};

// The variant details: from the editor's cache, else read from the store.
void collect_details(ManagerApp& app, ExportJob& job) {
    // Fills options.details with one entry per product id, so an id that occurs twice is read
    // once. Progress runs from 5 to 25: with 4 products the first reports 10 and the last 25.
    const ShopifyRead read = read_channel(job.client);
    const std::size_t n = job.products.size();
    for (std::size_t i = 1; i <= n; ++i) {
        job.report.control->checkpoint();
        const std::string id = json::get_string(*job.products[i - 1], "id");
        if (!job.options.details.contains(id)) {
            std::optional<json::object> detail = app.product_editor_cache.find(id);
            if (!detail) {
                detail = get_product_editor_detail(read, id);
                // An empty answer still goes to the workbook options but is not kept for the
                // editor's cache. The copy must be taken here, before the detail is moved into the
                // options below.
                if (!detail->empty()) job.read_details.emplace_back(id, *detail);
            }
            job.options.details.emplace(id, std::move(*detail));
        }
        job.report(5 + static_cast<int>(20.0 * static_cast<double>(i) / static_cast<double>(n)),
                   ui_text("Varyant bilgileri okunuyor • {i}/{n}", {{"i", std::to_string(i)}, {"n", std::to_string(n)}}));
    }
}

// The shop check covers the cache alone: the file is already written, so the success message
// appears even if the shop changed meanwhile.
void finish(ManagerApp& app, const ExportJob& job, const ProductExportResult& result) {
    if (_tenant_context_is_current_for_app(app, job.tenant)) {
        for (const auto& [id, detail] : job.read_details) app.product_editor_cache.put(id, detail);
    }
    const std::string count = std::to_string(job.products.size());
    app.activity_update(job.report.row, "TAMAMLANDI", ui_text("{count} ürün Excel'e aktarıldı", {{"count", count}}), "100%");
    _busy_progress_close_for_app(app, job.report.control);
    std::string message = ui_text("Yalnız seçilen {count} ürün dışa aktarıldı.\n\n{path}",
                                  {{"count", count}, {"path", job.path.string()}});
    if (result.left_out_summary) message += "\n\n" + *result.left_out_summary;
    showinfo(&app, "Excel", message);
}

}  // namespace

std::string product_excel_file_name(std::size_t count) {
    return "Tessellor_Urunler_SECILI_" + std::to_string(count) + "_v" + APP_VERSION + ".xlsx";
}

void _export_products_excel_for_app(ManagerApp& app, const RecordList& ticked) {
    if (app.products.empty()) {
        showwarning(&app, "Ürünler", "Önce ürünleri Shopify'dan yükleyin.");
        return;
    }
    if (ticked.empty()) {
        showwarning(&app, TITLE,
                    "Excel'e aktarılacak ürünleri ilk sütundaki 'Seç' kutusundan işaretleyin. Filtredeki tüm satırlar "
                    "gerekiyorsa 'Görünenleri Seç' kullanın.");
        return;
    }
    const auto sections = _ask_product_excel_sections_for_app(app);
    if (!sections) return;
    std::string path = asksaveasfilename(&app, TITLE, {{"Excel", "*.xlsx"}}, {}, product_excel_file_name(ticked.size()));
    if (path.empty()) return;
    // A name without an extension gets one, so "liste" becomes "liste.xlsx"; a name that already
    // has an extension stays as typed.
    if (std::filesystem::path(path).extension().empty()) path += ".xlsx";

    auto job = std::make_shared<ExportJob>();
    job->products = ticked;
    job->options.sections = *sections;
    job->path = path;
    const bool variants = sections->contains(PRODUCT_SECTION_VARIANTS);
    if (variants) {
        // The client is fetched before the busy window and the activity row exist, so a failure
        // here can return with nothing to close.
        try {
            job->client = app.ensure_client();
        } catch (const std::exception& e) {
            showerror(&app, TITLE, e.what());
            return;
        }
    }
    job->tenant = _tenant_context_for_app(app);
    const BusyControlPtr control = _busy_progress_start_for_app(
        app, "Excel Hazırlanıyor", ui_text("{count} ürün Excel dosyasına hazırlanıyor…", {{"count", std::to_string(ticked.size())}}),
        5.0, true, true);
    const std::string row = app.activity_add(TITLE, "Excel hazırlanıyor", "İŞLENİYOR", "0%");
    job->report = WorkbookTaskReport{&app, control, row};

    run_worker(app, WorkerErrorRoute{TITLE, row, control}, [&app, job, variants] {
        if (variants) collect_details(app, *job);
        // The writer's 0 to 100 percent is mapped onto what the details left over: with variants
        // 50 becomes 25 + 37 = 62, without them 5 + 47 = 52. Both end at 99, and finish sets the
        // 100.
        const double base = variants ? 25 : 5;
        const double span = variants ? 74 : 94;
        // The callbacks hold copies of the control and the report, not the job: a job captured
        // inside its own options would keep itself alive for good.
        job->options.checkpoint = [control = job->report.control] { control->checkpoint(); };
        job->options.progress = [report = job->report, base, span](double percent, const std::string& message) {
            report(base + span * percent / 100.0, message);
        };
        const ProductExportResult result = export_products_xlsx(job->path, job->products, job->options);
        post_to_window(app, [&app, job, result] { finish(app, *job, result); });
    });
}

void export_products_excel(ManagerApp& app) { _export_products_excel_for_app(app, _selected_products(app)); }

}  // namespace tessellor
