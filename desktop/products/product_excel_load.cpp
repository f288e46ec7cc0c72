/*
 * Reads an edited product workbook and turns it into a review and a plan of changes for the
 * preview. The window thread snapshots the products, the client and the shop into a LoadJob; the
 * worker runs run_load on it, and finish installs the results only if that shop is still current.
 * The rebuild functions make the plan again after a row was skipped or edited, either at once or
 * on a worker. The review and the plan in the window are replaced together, since the preview
 * reads both.
 */
#include "desktop/products/product_excel_load.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/catalog/read_channel.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/products/product_workbook_format.h"
#include "catalog_core/products/product_workbook_reader.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/text/normalizers.h"
#include "desktop/products/product_excel_preview.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"
#include "desktop/workbook/workbook_task_report.h"

#include <QPointer>

#include <algorithm>

namespace tessellor {
namespace {

constexpr const char* TITLE = "Ürün Excel";

// The state of one load. The worker writes the result fields and the window thread takes them in
// finish, which is posted after the worker's last write, so the two do not use them at the same
// time.
struct LoadJob {
    std::filesystem::path path;
    std::shared_ptr<SecureBackendShopifyClient> client;  // may be empty
    TenantContext tenant;
    RecordMap products;
    WorkbookTaskReport report;
    // Results handed to the window thread.
    json::array review;
    std::vector<std::optional<PendingPlan>> row_plans;  // one per review item
    json::array plan;
    ExtraPlanReads reads;
};

void checkpoint(const LoadJob& job) { job.report.control->checkpoint(); }

// Every main-sheet row reviewed against the stored product; a refused row is
// named by its sheet and row.
json::array review_rows(LoadJob& job, const ProductWorkbook& book, const ProductRowReview& review) {
    json::array items;
    const std::size_t n = book.rows.size();
    for (std::size_t i = 1; i <= n; ++i) {
        // The first row and then each 25th check for cancelling and report, on a scale from 15 to
        // 50: with 100 rows, row 1 gives 15, row 25 gives 23 and row 100 gives 50.
        if (i == 1 || i % 25 == 0) {
            checkpoint(job);
            job.report(15 + static_cast<int>(35.0 * static_cast<double>(i) / static_cast<double>(std::max<std::size_t>(n, 1))),
                       ui_text("Ürün satırları karşılaştırılıyor • {i}/{n}", {{"i", std::to_string(i)}, {"n", std::to_string(n)}}));
        }
        const LabelledExcelRow& row = book.rows[i - 1];
        ReviewedProductRow reviewed;
        // A ShopifyError is thrown again with the sheet and row in its text and ends the whole
        // load; exceptions of other types pass through unchanged.
        try {
            reviewed = review.review(row);
        } catch (const ShopifyError& e) {
            throw ShopifyError(sheet_row_message(book.main_sheet, row.sheet_row, e.what()));
        }
        const std::string id = normalize_excel_text(xlsx::cell_text(row[PRODUCT_EXCEL_COLUMNS.front().label]));
        // The item is made before the plan is moved out of reviewed, and both lists grow in the
        // same turn, so row_plans[k] belongs to items[k].
        items.push_back(make_review_item(row, reviewed, id));
        job.row_plans.push_back(std::move(reviewed.plan));
    }
    return items;
}

// Progress of the extra sheets fills the range from 50 to 92: 3 of 6 done gives 71. A total of 0
// is counted as 1 to avoid dividing by zero.
ExtraPlans extra_plans(ManagerApp& app, LoadJob& job, const ProductWorkbookExtras& extras) {
    const WorkbookTaskReport report = job.report;
    return _build_product_excel_extra_plans_for_app(
        app, extras, job.client, job.products, [&job] { checkpoint(job); },
        [report](std::int64_t done, std::int64_t total, const std::string& message) {
            report(50 + static_cast<int>(42.0 * static_cast<double>(done) / static_cast<double>(std::max<std::int64_t>(total, 1))),
                   message);
        });
}

// The order matters: the extra plans are attached to the review before product_excel_plans builds
// the plan from it, or the changes of the extra sheets would be left out. The repeated checkpoints
// let a cancel take effect between the long steps.
void run_load(ManagerApp& app, LoadJob& job) {
    checkpoint(job);
    job.report(10, ui_text("Excel dosyası açılıyor…"));
    const ProductWorkbook book = read_product_workbook(job.path);
    checkpoint(job);
    const ProductRowReview review = _product_row_review_for_app(app, job.products);
    job.review = review_rows(job, book, review);
    if (!book.extras.empty()) {
        ExtraPlans extras = extra_plans(app, job, book.extras);
        checkpoint(job);
        attach_extra_plans(job.review, extras);
        // The reads are moved out last, once attach_extra_plans has finished with the extras.
        job.reads = std::move(extras.reads);
    }
    checkpoint(job);
    job.report(96, ui_text("Önizleme hazırlanıyor…"));
    // The stored products cannot change while the busy window is open, so
    // the plan is built here, off the window thread, from the rows' one review.
    job.plan = product_excel_plans(job.review, std::move(job.row_plans));
}

// What the load read from the store stays for the product editor, for the
// shop it was read from only.
void keep_reads(ManagerApp& app, const ExtraPlanReads& reads) {
    for (const auto& [id, detail] : reads.details) app.product_editor_cache.put(id, detail);
    for (const auto& [id, fields] : reads.category_fields) app.product_category_field_cache.put(id, fields);
    // The choices and their loaded flag are set together; a load that did not read the collections
    // leaves both as they were.
    if (reads.collection_choices) {
        app.product_collection_choices.set(*reads.collection_choices);
        app.product_collection_choices_loaded = true;
    }
}

void finish(ManagerApp& app, LoadJob& job) {
    // A load for a shop that is no longer current is dropped whole: its activity row is marked as
    // cancelled and neither the caches nor the review and plan are touched.
    if (!_tenant_context_is_current_for_app(app, job.tenant)) {
        app.activity_update(job.report.row, "İPTAL", OperationCancelled().what(), "—");
        _busy_progress_close_for_app(app, job.report.control);
        return;
    }
    keep_reads(app, job.reads);
    app.product_excel_review = std::move(job.review);
    app.product_excel_plan = std::move(job.plan);
    app.activity_update(job.report.row, "TAMAMLANDI", "Excel farkları hazır", "100%");
    // The busy window closes before the preview is shown, because the preview reads the review and
    // plan installed just above.
    _busy_progress_close_for_app(app, job.report.control);
    _show_product_preview(app);
}

}  // namespace

ExtraPlans _build_product_excel_extra_plans_for_app(ManagerApp& app, const ProductWorkbookExtras& extras,
                                                    const std::shared_ptr<SecureBackendShopifyClient>& client,
                                                    const RecordMap& products, const WorkbookCheckpoint& checkpoint,
                                                    const ExtraPlanProgress& progress) {
    // Only workbooks with extra sheets come this far during a load, so a file with the main sheet
    // alone can be reviewed without a connection.
    if (!client) throw ShopifyError(ui_text("Varyant Excel'i için önce Shopify mağazasına bağlanın."));
    ExtraPlanSources sources;
    sources.products = products;
    sources.read = read_channel(client);
    // The sources point at the window's own caches instead of copying them, so the app must
    // outlive the call.
    sources.detail_cache = &app.product_editor_cache;
    sources.category_field_cache = &app.product_category_field_cache;
    sources.collection_choices = &app.product_collection_choices;
    sources.collection_choices_loaded = &app.product_collection_choices_loaded;
    return build_product_excel_extra_plans(extras, sources, checkpoint, progress);
}

void load_product_excel_changes(ManagerApp& app) {
    if (app.products.empty()) {
        showwarning(&app, "Ürünler", "Önce ürünleri Shopify'dan yükleyin.");
        return;
    }
    const std::string path = askopenfilename(&app, TITLE, {{"Excel", "*.xlsx"}});
    if (path.empty()) return;
    _load_product_excel_file_for_app(app, path);
}

void _load_product_excel_file_for_app(ManagerApp& app, const std::filesystem::path& path) {
    auto job = std::make_shared<LoadJob>();
    job->path = path;
    // The client is taken as it is and may be empty; whether one is needed is known only after the
    // workbook has been read.
    job->client = app.client.get();
    job->tenant = _tenant_context_for_app(app);
    // The worker reviews against this copy of the product map and not the window's own.
    job->products = app.product_by_id;
    const BusyControlPtr control =
        _busy_progress_start_for_app(app, "Excel Yükleniyor", "Ürün Excel dosyası okunuyor…", 5.0, true, true);
    const std::string row = app.activity_add(TITLE, "Excel okunuyor ve farklar hazırlanıyor", "İŞLENİYOR", "0%");
    job->report = WorkbookTaskReport{&app, control, row};
    run_worker(app, WorkerErrorRoute{TITLE, row, control}, [&app, job] {
        run_load(app, *job);
        post_to_window(app, [&app, job] { finish(app, *job); });
    });
}

bool _rebuild_product_excel_plan(ManagerApp& app, QWidget* parent) {
    // The current review goes in by value, so the rebuild works on a copy and a failure cannot
    // damage the original.
    return _rebuild_product_excel_plan(app, app.product_excel_review, parent);
}

bool _rebuild_product_excel_plan(ManagerApp& app, json::array review, QWidget* parent) {
    try {
        // The plan is finished before either member is assigned. If a row is refused, the
        // exception skips both assignments and the old review and plan still match each other.
        json::array plan = rebuild_product_excel_plan(review, _product_row_review_for_app(app));
        app.product_excel_review = std::move(review);
        app.product_excel_plan = std::move(plan);
        return true;
    } catch (const std::exception& e) {
        showerror(parent ? parent : &app, TITLE, e.what());
        return false;
    }
}

void _rebuild_product_excel_plan_in_background(ManagerApp& app, json::array review, QWidget* parent,
                                               std::function<void()> done) {
    // Carries the rebuild to the worker and back. An empty error means the plan was built.
    struct Rebuild {
        json::array review;
        json::array plan;
        RecordMap products;
        TenantContext tenant;
        std::string error;
    };
    auto job = std::make_shared<Rebuild>();
    job->review = std::move(review);
    job->products = app.product_by_id;
    job->tenant = _tenant_context_for_app(app);
    const BusyControlPtr control = _busy_progress_start_for_app(app, TITLE, "Önizleme hazırlanıyor…", std::nullopt);
    // The parent may be destroyed while the worker runs; the QPointer then turns null and the
    // error box falls back to the window.
    QPointer<QWidget> owner(parent);
    run_worker([&app, job, control, owner, done = std::move(done)] {
        // The error is caught here and carried back as text, because this worker is started
        // without an error route.
        try {
            job->plan = rebuild_product_excel_plan(job->review, _product_row_review_for_app(app, job->products));
        } catch (const std::exception& e) {
            job->error = e.what();
        }
        post_to_window(app, [&app, job, control, owner, done] {
            // The busy window closes first, so none of the early returns below can leave it open.
            _busy_progress_close_for_app(app, control);
            if (!_tenant_context_is_current_for_app(app, job->tenant)) return;
            if (!job->error.empty()) {
                showerror(owner ? owner.data() : static_cast<QWidget*>(&app), TITLE, job->error);
                return;
            }
            app.product_excel_review = std::move(job->review);
            app.product_excel_plan = std::move(job->plan);
            // Runs after both members are installed, so the callback can read the new plan.
            if (done) done();
        });
    });
}

ProductRowReview _product_row_review_for_app(ManagerApp& app) { return _product_row_review_for_app(app, app.product_by_id); }

}  // namespace tessellor
