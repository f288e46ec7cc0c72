// The SEO workbook load: the records the review needs, the read and the
// comparison on a worker, and the chooser of the three previews.
#include "desktop/seo/seo_workbook_load.h"

#include "catalog_core/account/auth_generation.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/catalog_view/derived_media.h"
#include "catalog_core/collections/collection_workbook_review.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/media_row_review.h"
#include "catalog_core/media/media_workbook.h"
#include "catalog_core/pending/review_fields.h"
#include "catalog_core/products/product_excel_review.h"
#include "catalog_core/products/product_workbook_reader.h"
#include "catalog_core/seo/seo_workbook.h"
#include "catalog_core/text/normalizers.h"
#include "desktop/collections/collection_excel_preview.h"
#include "desktop/media/media_excel_preview.h"
#include "desktop/media/media_workbook.h"
#include "desktop/products/product_excel_load.h"
#include "desktop/products/product_excel_preview.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"

#include <QBoxLayout>
#include <QLabel>
#include <QDialog>
#include <QPushButton>

#include <memory>

namespace tessellor {
namespace {

constexpr const char* TITLE = "SEO Excel";
const FileTypes XLSX_TYPES = {{"Excel", "*.xlsx"}};

// Reads an id cell by its column label and normalises its text, so it can be looked up in record
// maps keyed by id. Product, collection and image rows all get their id this way.
std::string row_id(const LabelledExcelRow& row, const char* label) {
    return normalize_excel_text(xlsx::cell_text(row[label]));
}

// The rows of records the store still holds, compared with them (the
// product rows by the product workbook's row review); a row review error, or
// a formula error in a cell a review reads, ends the load.
SeoExcelLoadResult review_workbook(const std::filesystem::path& path, const RecordMap& products,
                                   const ProductRowReview& product_review, const RecordMap& collections,
                                   const RecordMap& media, const BusyControlPtr& control, ManagerApp& app) {
    // The checkpoints between the stages are where a cancel is noticed. It leaves as an exception,
    // so the caller never gets a half-filled result; within a stage the work runs on to its end.
    control->checkpoint();
    app.set_activity_progress(12, ui_text("Excel dosyası açılıyor…"), control);
    const SeoWorkbookRows rows = read_seo_workbook(path);
    SeoExcelLoadResult result;
    control->checkpoint();
    app.set_activity_progress(40, ui_text("Excel ile Shopify arasındaki farklar hazırlanıyor…"), control);
    for (const auto& row : rows.products) {
        const std::string id = row_id(row, "Product ID");
        // A row whose id the map lacks is passed over without a message. The test comes before the
        // formula check, so a broken formula in such a row does not end the load.
        if (!products.contains(id)) continue;
        LabelledExcelRow checked = row;
        check_product_formula_errors(checked);
        ReviewedProductRow reviewed = product_review.review(checked);
        // Every kept row gives a review item, but only a row with a change gives a plan: three
        // known rows of which one was edited give three items and one plan. The item is made first
        // because the next line moves the plan out of the reviewed row.
        result.product_review.push_back(make_review_item(checked, reviewed, id));
        if (reviewed.plan) result.product_plans.push_back(std::move(*reviewed.plan));
    }
    control->checkpoint();
    for (const auto& row : rows.collections) {
        if (!collections.contains(row_id(row, "Collection ID"))) continue;
        // Collections have no review list, only plans. That is why the chooser's collection button
        // hands the plans over directly, while the other two rebuild theirs from a review.
        if (auto plan = _excel_row_to_plan(row, collections)) result.collection_plans.push_back(std::move(*plan));
    }
    control->checkpoint();
    for (const auto& row : rows.images) {
        const std::string id = row_id(row, "Media ID");
        if (!media.contains(id)) continue;
        refuse_media_formula_errors(row);
        const ReviewRow review = review_row_of(row);
        const MediaReview reviewed = _media_row_review(review, media);
        // The stored image is dereferenced for the title, which relies on the row having a record
        // in the map; the contains test above keeps other rows away from here. The item is added
        // even if the row changes nothing.
        result.media_review.push_back(review_item_json(id, media_plan_title(*reviewed.stored), review, reviewed.fields));
        if (auto plan = _media_row_to_plan(review, media)) result.media_plans.push_back(std::move(*plan));
    }
    control->checkpoint();
    return result;
}

// Decides whether the chooser is worth opening. The review lists are left out on purpose: they
// also hold unchanged rows, so a workbook loaded back unedited has review items but no plan.
bool has_plans(const SeoExcelLoadResult& result) {
    return !result.product_plans.empty() || !result.collection_plans.empty() || !result.media_plans.empty();
}

// The product list with every SEO product it lacks (the review compares the
// rows with them, and the product preview reads them there).
void take_seo_products(ManagerApp& app) {
    if (app.seo_products.empty()) return;
    // With no product list to merge into, the SEO list is taken over as it stands and the id index
    // is built from it. The list and its index must always change together, since the review looks
    // products up by id.
    if (app.products.empty()) {
        app.products = app.seo_products;
        app.product_by_id = index_records_by_id(app.products);
        return;
    }
    for (const auto& product : app.seo_products) {
        if (!product) continue;
        const std::string id = json::get_string(*product, "id");
        // A product the window already holds wins over its SEO copy, and one without an id is left
        // out because it could not be indexed. Each addition enters the index at once, so
        // duplicates are caught too: with A and B held, an SEO list of B, C, C adds C once.
        if (id.empty() || app.product_by_id.contains(id)) continue;
        app.products.push_back(product);
        app.product_by_id.emplace(id, product);
    }
}

QPushButton* preview_button(QWidget* parent, const char* name, const std::string& text, const char* colour, bool enabled) {
    auto* button = new QPushButton(qs(text), parent);
    button->setObjectName(name);
    button->setEnabled(enabled);
    // The object name is also the style's selector, so the colours reach this button alone. A
    // disabled button turns grey whatever its colour, which shows that its group has nothing to
    // preview.
    button->setStyleSheet(QStringLiteral("QPushButton#%1 { background: %2; color: white; font-family: 'Segoe UI'; "
                                         "font-size: 10pt; font-weight: bold; border: 2px outset %2; padding: 8px 12px; }"
                                         "QPushButton#%1:disabled { background: #B8BCC4; border-color: #B8BCC4; }")
                              .arg(name, colour));
    return button;
}

}  // namespace

// Takes over the load result and shares it among the button handlers, so it lives as long as the
// window and any preview can be opened more than once. The window deletes itself on closing, and
// the handlers tied to it go with it.
QDialog* _show_seo_excel_chooser_for_app(ManagerApp& app, SeoExcelLoadResult result) {
    auto loaded = std::make_shared<SeoExcelLoadResult>(std::move(result));
    auto* window = new QDialog(&app);
    window->setObjectName("seoExcelChooser");
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setModal(false);
    window->setWindowTitle(qs(ui_text("SEO Excel Önizleme Seçimi")));
    window->resize(640, 390);
    window->setStyleSheet(QStringLiteral("QDialog#seoExcelChooser { background: #F5F6F8; }"));
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(8);
    column->addWidget(text_label(window, ui_text("SEO Excel değişiklikleri hazır"), "#111111", nullptr, 16, true));
    const std::string p = std::to_string(loaded->product_plans.size());
    const std::string c = std::to_string(loaded->collection_plans.size());
    const std::string m = std::to_string(loaded->media_plans.size());
    auto* counts = text_label(window,
                              ui_text("Ürün: {p} kayıt • Koleksiyon: {c} kayıt • Görsel: {m} kayıt",
                                      {{"p", p}, {"c", c}, {"m", m}}),
                              "#333333", nullptr, 11, true);
    counts->setObjectName("seoExcelChooserCounts");
    column->addWidget(counts);
    column->addWidget(text_label(
        window, ui_text("Her grup mevcut güvenlik akışını kullanır: diff → önizleme → son onay → Shopify'a uygula."),
        "#555555", nullptr, 9, false, 590));

    // The number on each button and its enabled state both come from the plan count, not from the
    // count of rows read, so a group with rows but no differences shows 0 and cannot be opened.
    auto* products = preview_button(window, "seoPreviewProducts", ui_text("ÜRÜNLERİ ÖNİZLE ({count})", {{"count", p}}),
                                    "#2E7D32", !loaded->product_plans.empty());
    auto* collections =
        preview_button(window, "seoPreviewCollections", ui_text("KOLEKSİYONLARI ÖNİZLE ({count})", {{"count", c}}),
                       "#1F4E78", !loaded->collection_plans.empty());
    auto* images = preview_button(window, "seoPreviewImages", ui_text("GÖRSELLERİ ÖNİZLE ({count})", {{"count", m}}),
                                  "#5C6AC4", !loaded->media_plans.empty());
    for (auto* button : {products, collections, images}) column->addWidget(button);
    column->addStretch(1);
    auto* close = make_button(window, "common.close");
    close->setObjectName("seoExcelChooserClose");
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(close);
    column->addLayout(row);

    QObject::connect(products, &QPushButton::clicked, window, [&app, window, loaded] {
        // The plans made during the load serve only for the count here. The product plan is
        // rebuilt from the review items, and the preview opens only if that rebuild reports
        // success.
        if (_rebuild_product_excel_plan(app, loaded->product_review, window)) _show_product_preview(app);
    });
    QObject::connect(collections, &QPushButton::clicked, window, [&app, loaded] {
        // Copied rather than moved, so a second press of the button still finds the plans of this
        // load.
        app.excel_plan = loaded->collection_plans;
        _show_excel_preview(app);
    });
    QObject::connect(images, &QPushButton::clicked, window, [&app, window, loaded] {
        // The rebuild works on the window's own review list, so that list has to be replaced
        // before the call. The earlier review and plan are kept aside and both put back if the
        // rebuild throws; otherwise the window would hold this load's review beside a plan that
        // does not match it.
        const json::array kept_review = app.media_excel_review;
        const json::array kept_plan = app.media_excel_plan;
        app.media_excel_review = loaded->media_review;
        try {
            _rebuild_media_excel_plan(app);
        } catch (const std::exception& e) {
            app.media_excel_review = kept_review;
            app.media_excel_plan = kept_plan;
            showerror(window, TITLE, e.what());
            return;
        }
        _show_media_preview(app);
    });
    QObject::connect(close, &QPushButton::clicked, window, &QDialog::close);
    window->show();
    return window;
}

void _seo_load_excel(ManagerApp& app) {
    if (app.products.empty() && app.collections.empty() && app.seo_products.empty()) {
        showwarning(&app, TITLE, "Önce Shopify ile senkronize edin.");
        return;
    }
    // Must come before the product index is copied for the worker, or rows of products known only
    // to the SEO list would be skipped. It also comes before the file dialog, so the merged list
    // stays even if the dialog is cancelled.
    take_seo_products(app);
    const std::string path = askopenfilename(&app, TITLE, XLSX_TYPES);
    if (path.empty()) return;
    const BusyControlPtr control =
        _busy_progress_start_for_app(app, "Excel Yükleniyor", ui_text("SEO Excel dosyası okunuyor…"), 5.0, true, true);
    const std::string row = app.activity_add(TITLE, "Excel okunuyor ve farklar hazırlanıyor", "İŞLENİYOR", "0%");
    // Taken before the worker starts, so the result can be checked against the store that was
    // shown when the load began.
    const TenantContext context = _tenant_context_for_app(app);
    // The image list, when the window holds none, is made from the products on the worker.
    const RecordList media_source = app.media_items.empty() ? app.products : RecordList{};
    // The worker gets its own copies of the three maps, made here on the window thread, so it does
    // not read the window's maps while they may be changing.
    RecordMap products = app.product_by_id;
    ProductRowReview product_review = _product_row_review_for_app(app, products);
    run_worker([&app, path, products = std::move(products), product_review = std::move(product_review),
                collections = app.collection_by_id, media = app.media_by_id, media_source, control, row,
                context]() mutable {
        try {
            auto images = std::make_shared<RecordList>();
            // An empty source means that the window already had images or that there were no
            // products; the map captured from the window is then used as it is. Otherwise the
            // images are drawn from the products and indexed for the review.
            if (!media_source.empty()) {
                *images = media_records_of_products(media_source);
                media = index_records_by_id(*images);
            }
            auto result = std::make_shared<SeoExcelLoadResult>(
                review_workbook(path, products, product_review, collections, media, control, app));
            post_to_window(app, [&app, row, control, context, result, images] {
                // If the store changed during the read, the result is dropped before any of it
                // reaches the window: the row is marked as cancelled and the busy window closed,
                // with no message.
                if (!_tenant_context_is_current_for_app(app, context)) {
                    app.activity_update(row, "İPTAL", "İşlem kullanıcı tarafından iptal edildi.", "—");
                    _busy_progress_close_for_app(app, control);
                    return;
                }
                // Tested again because the window may have received an image list while the worker
                // ran, and that one is kept. If it is still empty, the worker's images and a fresh
                // index go in before the chooser opens.
                if (!images->empty() && app.media_items.empty()) {
                    app.media_items = std::move(*images);
                    app.media_by_id = index_records_by_id(app.media_items);
                }
                app.activity_update(row, "TAMAMLANDI", "Excel farkları hazır", "100%");
                _busy_progress_close_for_app(app, control);
                if (!has_plans(*result)) {
                    showinfo(&app, TITLE, "Excel ile Shopify arasında uygulanacak gerçek bir fark bulunamadı.");
                    return;
                }
                _show_seo_excel_chooser_for_app(app, std::move(*result));
            });
        } catch (const OperationCancelled& e) {
            // Caught ahead of the general handler, so a cancel is shown as a cancel and not as an
            // error. It needs no message box and is therefore finished here on the worker.
            app.activity_update(row, "İPTAL", e.what(), "—");
            _busy_progress_close_for_app(app, control);
        } catch (const std::exception& e) {
            // The message box belongs to the window thread, so the failure is posted there. The
            // text is copied into the lambda because the exception is gone by the time it runs.
            post_to_window(app, [&app, row, control, error = std::string(e.what())] {
                app.activity_update(row, "HATA", error, "—");
                _busy_progress_close_for_app(app, control);
                showerror(&app, TITLE, error);
            });
        }
    });
}

}  // namespace tessellor
