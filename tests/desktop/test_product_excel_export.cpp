// The Product Center's workbook export against the fake store: the section
// choice, the file, the variant details read once and kept for the editor,
// the closing message, the guards before anything starts, and a cancel.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/products/product_workbook_reader.h"
#include "desktop/products/product_excel_export.h"
#include "desktop/products/product_excel_sections.h"
#include "desktop/shell/activity_row.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/catalog_cache.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/fake_backend_fixture.h"
#include "tests/support/product_editor_fixtures.h"
#include "tests/support/product_workbook_fixtures.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/xlsx_fixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// Registered while globals are initialised, so the environment exists before any test runs.
// GoogleTest owns and deletes it; the pointer is there to make the call happen.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new ShippedPacksEnvironment);

// Fixture with product 7 (three variants) and product 8 (one variant), held both in the fake shop
// and in the app's own list. The export starts from the list and reads details from the shop, so
// both sides must hold the same products.
class ProductExcelExportTest : public ::testing::Test {
protected:
    ProductExcelExportTest() {
        {
            // The lock covers only the filling and copying of the fake catalog and is released
            // before the client is made.
            auto guard = backend.fake.lock();
            add_editor_product(backend.fake.catalog(FAKE_SHOP), 7, {.variants = 3, .media = 2, .collections = 0});
            add_editor_product(backend.fake.catalog(FAKE_SHOP), 8, {.variants = 1, .media = 1, .collections = 0});
            RecordList stored;
            for (const auto& p : backend.fake.catalog(FAKE_SHOP).products) stored.push_back(record(p.as_object()));
            install_catalog_list(app.products, &app.product_by_id, std::move(stored));
        }
        app._account_user_id.set(FAKE_USER_ID);
        app._active_shop_id.set(FAKE_SHOP_ID);
        app.client.set(std::make_shared<SecureBackendShopifyClient>(FAKE_SHOP, backend.client(), backend.sign_in()));
        // An empty save_path answers the file dialog as a cancel does. Requests are recorded
        // either way, so a test can tell a cancelled dialog from one that never opened.
        previous_dialogs = set_dialog_handler([this](const DialogRequest& request) -> std::optional<std::string> {
            dialogs.push_back(request);
            if (save_path.empty()) return std::nullopt;
            return save_path.string();
        });
        // Requests made during the set-up must not count in detail_reads().
        backend.fake.clear_log();
    }
    // The handler captures this, so it has to go before the members it uses are destroyed.
    ~ProductExcelExportTest() override { set_dialog_handler(previous_dialogs); }

    // Answers the section choice when it opens: ticks the variants when asked, or cancels.
    void answer_sections(bool variants, bool cancel = false) {
        // The timer fires inside the modal dialog's own event loop. Call this right before the
        // export: the export blocks in the dialog, so nothing after it could give the answer.
        QTimer::singleShot(0, [variants, cancel] {
            auto* dialog = dynamic_cast<ProductExcelSectionsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (cancel) {
                dialog->reject();
                return;
            }
            // The other boxes keep their ticks, so create() has at least one section even when
            // variants is false.
            dialog->variants_box->setChecked(variants);
            dialog->create();
        });
    }

    // Counts by operation name as well as path, because the name in the query is what tells a
    // detail read from other GraphQL reads sent to the same address.
    std::size_t detail_reads() const {
        std::size_t n = 0;
        for (const auto& r : backend.fake.requests_to("/functions/v1/shopify-graphql-read")) {
            n += graphql_operation_name(json::get_string(r.json_body(), "query")) == "ManagerProductEditorDetail";
        }
        return n;
    }

    // Pumps first so that queued updates reach the rows. With no rows it returns an empty
    // ActivityRow, and a status check then fails instead of reading past the end.
    ActivityRow last_activity() {
        pump();
        std::lock_guard guard(app.activity_lock);
        return app.activity_rows.empty() ? ActivityRow{} : app.activity_rows.at(app.activity_rows.ids().back());
    }
    std::size_t activity_count() {
        std::lock_guard guard(app.activity_lock);
        return app.activity_rows.size();
    }

    const fs::path built_locales = app_paths().LOCALES_DIR;
    TempDataDir data;
    // Member initialisers run in declaration order: the language is saved after the temporary data
    // folder exists and before app is built. The comma expression always gives true; only the call
    // matters.
    const bool turkish = (save_store_profile(json::object{{"language", "tr"}}), true);
    TempDir program;
    ProgramWithTaxonomy taxonomy{program.path()};
    TempDir files;
    FakeBackendFixture backend;
    BoxRecorder boxes;
    std::vector<DialogRequest> dialogs;
    DialogHandler previous_dialogs;
    fs::path save_path;
    // Declared last, so it is built after the folders and the backend and destroyed before them.
    ManagerApp app;
};

TEST_F(ProductExcelExportTest, TheTickedProductsWithTheirVariantsReachTheFile) {
    save_path = files.path() / "secili";  // no extension: the dialog's default one is added
    answer_sections(true);
    _export_products_excel_for_app(app, app.products);
    // Waits for the box and for the end of the operation, as one alone does not show that the
    // other has happened.
    ASSERT_TRUE(pump_until([&] { return !boxes.boxes().empty() && !_busy_operation_running_for_app(app); }, 20000));

    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, DialogKind::save_file);
    const fs::path file = files.path() / "secili.xlsx";
    const auto box = boxes.boxes().back();
    EXPECT_EQ(box.title, "Excel");
    EXPECT_EQ(box.message, "Yalnız seçilen 2 ürün dışa aktarıldı.\n\n" + file.string());
    EXPECT_EQ(product_excel_file_name(2), std::string("Tessellor_Urunler_SECILI_2_v") + APP_VERSION + ".xlsx");

    const ProductWorkbook book = read_product_workbook(file);
    // Two main rows, and 3 + 1 = 4 variant rows in product order: indexes 0 to 2 belong to product
    // 7, index 3 to product 8.
    ASSERT_EQ(book.rows.size(), 2u);
    ASSERT_EQ(book.extras.variants.size(), 4u);
    EXPECT_EQ(book.extras.variants[0].text("Seçenekler"), "Size=Size 1");
    EXPECT_EQ(book.extras.variants[3].text("Product ID"), editor_product_gid(8));
    // Each detail was read once and is kept for the editor.
    EXPECT_EQ(detail_reads(), 2u);
    EXPECT_TRUE(app.product_editor_cache.contains(editor_product_gid(7)));
    EXPECT_TRUE(app.product_editor_cache.contains(editor_product_gid(8)));
    const ActivityRow row = last_activity();
    EXPECT_EQ(row.status, "TAMAMLANDI");
    EXPECT_EQ(row.detail, "2 ürün Excel'e aktarıldı");

    // A second export finds the details in the cache.
    backend.fake.clear_log();
    answer_sections(true);
    _export_products_excel_for_app(app, app.products);
    // save_path is unchanged, so the same file is written again; the second box marks the end of
    // this run.
    ASSERT_TRUE(pump_until([&] { return boxes.boxes().size() == 2 && !_busy_operation_running_for_app(app); }, 20000));
    EXPECT_EQ(detail_reads(), 0u);
}

TEST_F(ProductExcelExportTest, NothingStartsWithoutProductsTicksSectionsOrAFile) {
    const RecordList none;
    _export_products_excel_for_app(app, none);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Ürün Excel");
    EXPECT_NE(boxes.boxes()[0].message.find("'Seç' kutusundan"), std::string::npos);

    // Cancelling the sections ends the export before the file dialog, which is why dialogs stays
    // empty.
    answer_sections(false, true);
    _export_products_excel_for_app(app, app.products);
    EXPECT_TRUE(dialogs.empty()) << "no file is asked for without sections";

    answer_sections(false);
    _export_products_excel_for_app(app, app.products);  // the save dialog is cancelled
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(_busy_operation_running_for_app(app));
    EXPECT_EQ(activity_count(), 0u);

    // A copy, because the next line empties app.products. The export then gets records while the
    // app's list has none, which is a different guard from the empty selection above.
    const RecordList stored = app.products;
    install_catalog_list(app.products, &app.product_by_id, {});
    _export_products_excel_for_app(app, stored);
    // Two boxes in all: neither of the cancels in between added one.
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].title, "Ürünler");
    EXPECT_EQ(boxes.boxes()[1].message, "Önce ürünleri Shopify'dan yükleyin.");
}

TEST_F(ProductExcelExportTest, TheSectionChoiceNeedsOneTick) {
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<ProductExcelSectionsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->basic_box->isChecked() && dialog->seo_box->isChecked() && dialog->category_box->isChecked());
        EXPECT_FALSE(dialog->variants_box->isChecked());
        for (QCheckBox* box : {dialog->basic_box, dialog->seo_box, dialog->category_box}) box->setChecked(false);
        // With nothing ticked, create() shows a box and keeps the dialog open; the second create()
        // below, with one tick, closes it.
        dialog->create();
        EXPECT_TRUE(dialog->isVisible()) << "the window stays";
        dialog->seo_box->setChecked(true);
        dialog->create();
    });
    // Blocks until the timer's lambda has closed the dialog, so the checks inside it have run by
    // the next line.
    const auto sections = _ask_product_excel_sections_for_app(app);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].message, "En az bir alan grubu seçin.");
    ASSERT_TRUE(sections.has_value());
    EXPECT_EQ(*sections, ProductExcelSections{"seo"});
}

TEST_F(ProductExcelExportTest, ACancelWhileTheDetailsAreReadLeavesTheEarlierFile) {
    save_path = files.path() / "earlier.xlsx";
    write_bytes(save_path, "earlier");
    FaultRule slow;
    slow.path = "/functions/v1/shopify-graphql-read";
    slow.operation = "ManagerProductEditorDetail";
    // The delay holds the first detail read open long enough for the cancel to arrive during it.
    slow.delay_ms = 600;
    backend.fake.add_fault(slow);
    answer_sections(true);
    _export_products_excel_for_app(app, app.products);
    ASSERT_TRUE(_busy_operation_running_for_app(app));
    app._busy_operation_control->request_cancel();
    ASSERT_TRUE(pump_until([&] { return !_busy_operation_running_for_app(app); }, 20000));
    pump();
    EXPECT_TRUE(boxes.boxes().empty()) << "a cancel shows no box";
    EXPECT_EQ(read_bytes(save_path), "earlier");
    EXPECT_EQ(last_activity().status, "İPTAL");
    // An uncancelled run would make two reads, one for each product. Zero is allowed too, as the
    // cancel may come before the first request.
    EXPECT_LE(detail_reads(), 1u) << "the reads stop at the cancel";
}

}  // namespace
}  // namespace tessellor
