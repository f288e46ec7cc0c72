// Loading an edited product workbook against the fake store, black-box: the
// workbook is exported, edited with Debian's python3 and openpyxl (or saved
// again by LibreOffice), loaded, and what the preview shows and what staging
// stores are checked; also skips and cell edits in the preview, a rebuild
// that fails, a refused row, an extra sheet without a store, and the caches.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/catalog/read_channel.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/pending/review_fields.h"
#include "catalog_core/product_editor/product_editor_reads.h"
#include "catalog_core/products/product_workbook_writer.h"
#include "desktop/changes/pending_model.h"
#include "desktop/products/product_excel_load.h"
#include "desktop/products/product_excel_preview.h"
#include "desktop/products/product_excel_pickers.h"
#include "desktop/products/product_excel_row_editor.h"
#include "desktop/products/product_center_page.h"
#include "desktop/products/product_list.h"
#include "desktop/shell/activity_row.h"
#include "desktop/shell/manager_app.h"
#include "catalog_core/account/auth_generation.h"
#include "desktop/store/catalog_cache.h"
#include "desktop/products/product_excel_sections.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/desktop/screenshot_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/fake_backend_fixture.h"
#include "tests/support/product_editor_fixtures.h"
#include "tests/support/product_workbook_fixtures.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/xlsx_fixtures.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// Internal to this file through the unnamed namespace. The initialiser registers the environment
// before the tests start, and GoogleTest takes ownership of it.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new ShippedPacksEnvironment);

// Sets cells of the workbook with openpyxl and saves it: [[sheet index, cell, value], ...].
const char* OPENPYXL_EDIT = R"py(
import json, sys
import openpyxl
path, edits = sys.argv[1], json.loads(sys.argv[2])
wb = openpyxl.load_workbook(path)
for sheet, cell, value in edits:
    wb.worksheets[sheet][cell] = value
wb.save(path)
print("ok")
)py";

// Fixture for the whole round trip: exported() writes a workbook, edit() changes its cells, load()
// brings it back, and the tests compare app.product_excel_review, app.product_excel_plan and
// app.product_pending. The review holds the rows read, the plan only the products that changed,
// and the pending map what was staged.
class ProductExcelLoadTest : public ::testing::Test {
protected:
    ProductExcelLoadTest() {
        {
            auto guard = backend.fake.lock();
            FakeCatalog& catalog = backend.fake.catalog(FAKE_SHOP);
            add_editor_product(catalog, 7, {.variants = 3, .media = 2, .collections = 0});
            add_editor_product(catalog, 8, {.variants = 1, .media = 1, .collections = 0});
            // The lines of this text begin with "-" and "+", which a spreadsheet can take for the
            // start of a formula. The unedited round trips must bring them back without a
            // difference.
            catalog.products[1].as_object()["descriptionHtml"] = "<p>- İndirimli ürün</p><p>+ yıkanabilir</p>";
            RecordList stored;
            for (const auto& p : catalog.products) stored.push_back(record(p.as_object()));
            // The app's list is copied from the fake catalog after the description is set, so both
            // hold the same text and a plain export shows no change.
            install_catalog_list(app.products, &app.product_by_id, std::move(stored));
        }
        app._account_user_id.set(FAKE_USER_ID);
        app._active_shop_id.set(FAKE_SHOP_ID);
        app.client.set(std::make_shared<SecureBackendShopifyClient>(FAKE_SHOP, backend.client(), backend.sign_in()));
        app.shop_info.set(json::object{{"name", "Demo"}});
        // Dialogs take their answers from the front of the queue, one each and in order. A nullopt
        // in the queue, or an empty queue, acts as a cancel.
        previous_dialogs = set_dialog_handler([this](const DialogRequest& request) -> std::optional<std::string> {
            dialogs.push_back(request);
            if (answers.empty()) return std::nullopt;
            // Copied before the erase, which destroys the front element.
            std::optional<std::string> answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
        backend.fake.clear_log();
    }
    // The handler captures this and must not outlive the fixture.
    ~ProductExcelLoadTest() override { set_dialog_handler(previous_dialogs); }

    // The stored products exported (with their variants when asked).
    fs::path exported(bool variants = false) {
        // Without variants the default options are enough and no store is needed. With them each
        // detail is read through the client, so app.client must be set. These reads do not go into
        // app.product_editor_cache, so a later load still has to fetch the details itself.
        ProductExportOptions options;
        if (variants) {
            options.sections = {"basic", "seo", "category", "variants"};
            const ShopifyRead read = read_channel(app.client.get());
            for (const auto& p : app.products) {
                const std::string id = json::get_string(*p, "id");
                options.details.emplace(id, get_product_editor_detail(read, id));
            }
        }
        // The counter gives each workbook its own name (urunler1.xlsx, urunler2.xlsx), so several
        // can stand side by side, also after LibreOffice saves them into one folder.
        const fs::path file = files.path() / ("urunler" + std::to_string(++count) + ".xlsx");
        export_products_xlsx(file, app.products, options);
        return file;
    }

    // The sheet number counts from zero: 0 is the products sheet and 2 the variants sheet. Row 1
    // holds the headers, so on the products sheet row 2 is product 7 and row 3 product 8. A null
    // value clears the cell. An empty list still opens and saves the file with openpyxl.
    void edit(const fs::path& file, const json::array& edits) {
        EXPECT_EQ(run_python(OPENPYXL_EDIT, {file.string(), json::dump_compact(edits)}), "ok\n");
    }

    // Loads the file to its end: the preview, a box, or the failure.
    void load(const fs::path& file) {
        // The box count is taken first, so that boxes from earlier loads do not end the wait. A
        // load that is cancelled gives neither box nor preview and would time out here; such tests
        // call the load function directly.
        const std::size_t before = boxes.boxes().size();
        _load_product_excel_file_for_app(app, file);
        // A failing ASSERT leaves only this helper, not the test, so callers check preview()
        // before using it.
        ASSERT_TRUE(pump_until(
            [&] { return !_busy_operation_running_for_app(app) && (boxes.boxes().size() > before || preview()); }, 20000));
        pump();
    }

    ProductExcelPreview* preview() { return _product_preview_for_app(app); }

    // Waits for the rebuild a skip or a row edit starts behind the busy window.
    void settle() {
        ASSERT_TRUE(pump_until([&] { return !_busy_operation_running_for_app(app); }, 20000));
        pump();
    }

    // The shown text of one column, row by row: column 0 is the kind of change, 1 the changed
    // fields, 2 the product's name. Without a preview the result is empty, so a comparison fails
    // instead of crashing.
    std::vector<std::string> preview_cells(int column) {
        std::vector<std::string> out;
        auto* p = preview();
        if (!p) return out;
        for (int r = 0; r < p->model->rowCount(); ++r) out.push_back(p->model->index(r, column).data().toString().toStdString());
        return out;
    }

    // Sets the current index and selects the whole row, as a click would. A preview must be open,
    // because the pointer is used unchecked.
    void select_preview_row(int row) {
        auto* p = preview();
        p->list->selectionModel()->setCurrentIndex(p->model->index(row, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // Pumps before taking the lock, so queued updates are in the rows and the pump does not run
    // while the lock is held.
    ActivityRow last_activity() {
        pump();
        std::lock_guard guard(app.activity_lock);
        return app.activity_rows.empty() ? ActivityRow{} : app.activity_rows.at(app.activity_rows.ids().back());
    }

    // The plan must exist, as the pointer is dereferenced unchecked. The reference points into
    // app.product_pending, so read it before that map changes again.
    const json::object& staged(const std::string& id) { return *find_pending_plan(app.product_pending, id); }

    const std::string P7 = editor_product_gid(7);
    const std::string P8 = editor_product_gid(8);

    TempDataDir data;
    // Placed after data and before app: the language has to be in the temporary profile by the
    // time the app is built. The value itself is always true.
    const bool turkish = (save_store_profile(json::object{{"language", "tr"}}), true);
    TempDir program;
    ProgramWithTaxonomy taxonomy{program.path()};
    TempDir files;
    int count = 0;
    FakeBackendFixture backend;
    BoxRecorder boxes;
    std::vector<DialogRequest> dialogs;
    std::vector<std::optional<std::string>> answers;
    DialogHandler previous_dialogs;
    // Last member, so the folders, the backend and the recorders are ready before it is built and
    // still alive while it is destroyed.
    ManagerApp app;
};

TEST_F(ProductExcelLoadTest, AnUneditedWorkbookStagesNothingAlsoAfterOpenpyxlAndLibreOfficeAndInAnotherLanguage) {
    const fs::path plain = exported(true);
    const fs::path by_openpyxl = exported(true);
    // No cells change; this checks only what openpyxl's own saving does to the file.
    edit(by_openpyxl, json::array{});
    const fs::path lo_dir = files.path() / "lo";
    fs::create_directories(lo_dir);
    const fs::path original = exported(true);
    libreoffice_resave({original}, lo_dir);
    // The export takes its words from the current language, which is set back before the loads: an
    // English workbook is read by a Turkish app.
    set_ui_language("en");
    const fs::path english = exported(true);
    set_ui_language("tr");
    for (const fs::path& file : {plain, by_openpyxl, lo_dir / original.filename(), english}) {
        const std::size_t before = boxes.boxes().size();
        load(file);
        // Each file must end in exactly one more box, so a leftover from the previous file cannot
        // pass for this one.
        ASSERT_EQ(boxes.boxes().size(), before + 1) << file;
        EXPECT_EQ(boxes.boxes().back().title, "Ürün Excel");
        EXPECT_EQ(boxes.boxes().back().message, ui_text("excel.preview.no_changes")) << file;
        EXPECT_EQ(preview(), nullptr);
        EXPECT_TRUE(app.product_excel_plan.empty());
        // Both rows were read and kept for review although the plan is empty, which tells "nothing
        // changed" from "nothing read".
        EXPECT_EQ(app.product_excel_review.size(), 2u);
        EXPECT_EQ(last_activity().status, "TAMAMLANDI");
    }
    EXPECT_TRUE(app.product_pending.empty());
}

TEST_F(ProductExcelLoadTest, OneChangedTitleGivesOnePreviewRowAndStagesThatField) {
    const fs::path file = exported();
    // B2 is the title of product 7.
    edit(file, json::array{json::array{0, "B2", "Yeni Ürün Adı"}});
    load(file);
    ASSERT_NE(preview(), nullptr);
    EXPECT_EQ(preview_cells(1), std::vector<std::string>{"Ürün adı"});
    EXPECT_EQ(preview_cells(2), std::vector<std::string>{"Yeni Ürün Adı"});
    EXPECT_EQ(preview_cells(0), std::vector<std::string>{ui_text("excel.preview.changed")});
    ASSERT_EQ(app.product_excel_plan.size(), 1u);

    preview()->stage();
    pump();
    EXPECT_EQ(preview(), nullptr);
    ASSERT_NE(find_pending_plan(app.product_pending, P7), nullptr);
    // The payload carries the id and the changed field alone, so staging cannot write back the
    // other cells of the row.
    EXPECT_EQ(json::dump_line(json::get_object(staged(P7), "payload")),
              json::dump_line(json::object{{"id", P7}, {"title", "Yeni Ürün Adı"}}));
    EXPECT_EQ(boxes.boxes().back().title, "Ürün Excel");
    // rfind with position 0 tests for a prefix; the message may go on after this sentence.
    EXPECT_EQ(boxes.boxes().back().message.rfind("1 ürünün değişiklikleri hazırlandı.", 0), 0u);
}

TEST_F(ProductExcelLoadTest, SkipsAndCellEditsChangeWhatIsStaged) {
    const fs::path file = exported();
    edit(file, json::array{json::array{0, "B2", "Birinci Yeni"}, json::array{0, "B3", "İkinci Yeni"}});
    load(file);
    ASSERT_NE(preview(), nullptr);
    ASSERT_EQ(preview_cells(2), (std::vector<std::string>{"Birinci Yeni", "İkinci Yeni"}));

    // Skipping starts a rebuild of the review without that row. Afterwards row 0 of the preview is
    // product 8, so the next selection picks a different product.
    select_preview_row(0);
    preview()->skip_selected();
    settle();
    ASSERT_NE(preview(), nullptr);
    EXPECT_EQ(preview_cells(2), std::vector<std::string>{"İkinci Yeni"});

    // The row editor: the vendor typed anew (one-line editor), the title kept.
    select_preview_row(0);
    // One answer is enough for two cells: the id cell shows a read-only box instead of a dialog
    // and takes nothing from the queue.
    answers = {std::string("Yeni Marka")};
    // Queued before edit_selected(), which blocks in the modal editor until save() closes it.
    QTimer::singleShot(0, [this] {
        auto* editor = dynamic_cast<ProductExcelRowEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        editor->edit_cell(0);  // the id stays read-only
        editor->edit_cell(2);
        EXPECT_TRUE(editor->save());
    });
    preview()->edit_selected();
    settle();
    ASSERT_NE(preview(), nullptr);
    // This box came from edit_cell(0); neither the save nor the rebuild added a later one.
    EXPECT_EQ(boxes.boxes().back().title, ui_text("common.readonly"));
    EXPECT_EQ(preview_cells(1), std::vector<std::string>{"Ürün adı, Marka"});
    preview()->stage();
    // The title comes from the workbook and the vendor from the row editor, merged into one
    // payload for product 8.
    EXPECT_EQ(json::dump_line(json::get_object(staged(P8), "payload")),
              json::dump_line(json::object{{"id", P8}, {"title", "İkinci Yeni"}, {"vendor", "Yeni Marka"}}));
    EXPECT_EQ(find_pending_plan(app.product_pending, P7), nullptr) << "the skipped row is not staged";
}

TEST_F(ProductExcelLoadTest, EditingARowBackAndSkippingTheLastRow) {
    const fs::path file = exported();
    edit(file, json::array{json::array{0, "B2", "Birinci Yeni"}});
    load(file);
    ASSERT_NE(preview(), nullptr);
    select_preview_row(0);
    // The title the store already has. Typing it back removes the only difference, so the preview
    // closes with the "no changes" message.
    answers = {std::string("Editor product 7")};
    QTimer::singleShot(0, [] {
        auto* editor = dynamic_cast<ProductExcelRowEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        editor->edit_cell(1);
        EXPECT_TRUE(editor->save());
    });
    preview()->edit_selected();
    settle();
    EXPECT_EQ(preview(), nullptr);
    EXPECT_EQ(boxes.boxes().back().message, ui_text("excel.preview.no_changes"));

    // The row editor changed the review and not the file, so loading the file again brings the
    // changed title back.
    load(file);
    select_preview_row(0);
    preview()->skip_selected();
    settle();
    EXPECT_EQ(preview(), nullptr);
    // A different message from the one above: here a change existed and was skipped, while there
    // the row ended equal to the store.
    EXPECT_EQ(boxes.boxes().back().message, ui_text("excel.preview.none_left"));
}

TEST_F(ProductExcelLoadTest, ADescriptionThatWouldLoseItsFormattingIsNamed) {
    {
        // A copy of the stored record, changed and installed as a new one. The list item in the
        // HTML is what plain cell text cannot carry.
        json::object rich = *app.product_by_id.at(P7);
        rich["descriptionHtml"] = "<p>Yumuşak pamuk.</p><ul><li>Yerli üretim</li></ul>";
        // Only the app's list gets the richer description, not the fake shop. That is enough here,
        // since exported() without variants works from app.products.
        install_catalog_list(app.products, &app.product_by_id, RecordList{record(std::move(rich)), app.products[1]});
    }
    const fs::path file = exported();
    // Product 7 changes its formatted description and product 8 only its name, so the second row
    // shows that the warning is tied to the row.
    edit(file, json::array{json::array{0, "H2", "Yumuşak pamuk.\nYerli üretim, yeni"}, json::array{0, "B3", "Yeni Ad"}});
    load(file);
    ASSERT_NE(preview(), nullptr);
    ASSERT_NE(preview()->rich_note, nullptr);
    EXPECT_EQ(preview_cells(1), (std::vector<std::string>{"Açıklama ⚠", "Ürün adı"}));
    EXPECT_EQ(preview()->model->index(0, 1).data(Qt::ToolTipRole).toString().toStdString(), rich_description_note());
    // An invalid QVariant means no tooltip at all, not an empty one.
    EXPECT_FALSE(preview()->model->index(1, 1).data(Qt::ToolTipRole).isValid());
}

TEST_F(ProductExcelLoadTest, VariantSheetChangesReachTheStagedPlan) {
    const fs::path file = exported(true);
    edit(file, json::array{json::array{2, "H2", "21.50"}});  // the first variant's price
    load(file);
    ASSERT_NE(preview(), nullptr);
    EXPECT_EQ(preview_cells(1), std::vector<std::string>{"Fiyat"});
    preview()->stage();
    // Variant changes are kept beside the product's own payload, one entry for each variant with
    // its own id. Only the first of the three variants was edited, so there is one entry.
    const json::array& updates = json::get_array(staged(P7), "variant_updates");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(json::dump_line(json::get_object(updates[0].as_object(), "payload")),
              json::dump_line(json::object{{"id", editor_variant_gids(7, 3)[0]}, {"price", "21.50"}}));
    EXPECT_TRUE(app.product_editor_cache.contains(P7)) << "the details read for the load stay for the editor";
}

TEST_F(ProductExcelLoadTest, AnExtraSheetWithoutAStoreAndARefusedRowEndTheLoad) {
    // Exported while the client is still set, because the variant sheet needs the details from the
    // store.
    const fs::path with_variants = exported(true);
    app.client.set(nullptr);
    load(with_variants);
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes().back().kind, MessageBoxKind::error);
    EXPECT_EQ(boxes.boxes().back().title, "Ürün Excel");
    EXPECT_NE(boxes.boxes().back().message.find("Varyant Excel'i için önce Shopify mağazasına bağlanın."), std::string::npos);
    EXPECT_EQ(last_activity().status, "HATA");
    EXPECT_EQ(preview(), nullptr);

    // A workbook with only the main sheets gets past the missing client: its rows are checked
    // against the app's list, and here the unknown id in A3 stops the load. The message names the
    // sheet and the row as the merchant sees them, so A3 is reported as row 3.
    const fs::path unknown = exported();
    edit(unknown, json::array{json::array{0, "A3", "gid://shopify/Product/1"}});
    load(unknown);
    EXPECT_NE(boxes.boxes().back().message.find("Ürünler sayfası, 3. satır: Product ID mağazada bulunamadı: gid://shopify/Product/1"),
              std::string::npos)
        << boxes.boxes().back().message;
}

TEST_F(ProductExcelLoadTest, ARebuildThatFailsShowsTheErrorAndKeepsThePlan) {
    const fs::path file = exported();
    edit(file, json::array{json::array{0, "B2", "Birinci Yeni"}, json::array{0, "B3", "İkinci Yeni"}});
    load(file);
    ASSERT_NE(preview(), nullptr);
    // Compared as text later, so any difference in content or order would show.
    const std::string review_before = json::dump_line(app.product_excel_review);
    const std::string plan_before = json::dump_line(app.product_excel_plan);
    // The first product went from the store meanwhile: the rebuild of a skip refuses its row.
    RecordList without_first(app.products.begin() + 1, app.products.end());
    install_catalog_list(app.products, &app.product_by_id, std::move(without_first));
    // Row 1 is product 8. Skipping it leaves the row of product 7, and the rebuild refuses that
    // one because its id is no longer in the list.
    select_preview_row(1);
    const std::size_t before = boxes.boxes().size();
    preview()->skip_selected();
    settle();
    ASSERT_EQ(boxes.boxes().size(), before + 1);
    EXPECT_EQ(boxes.boxes().back().kind, MessageBoxKind::error);
    EXPECT_EQ(json::dump_line(app.product_excel_review), review_before);
    EXPECT_EQ(json::dump_line(app.product_excel_plan), plan_before);
    EXPECT_NE(preview(), nullptr) << "the preview stays";
}

TEST_F(ProductExcelLoadTest, ASkipRebuiltForAShopNoLongerCurrentIsDropped) {
    const fs::path file = exported();
    edit(file, json::array{json::array{0, "B2", "Birinci Yeni"}, json::array{0, "B3", "İkinci Yeni"}});
    load(file);
    ASSERT_NE(preview(), nullptr);
    const std::string review_before = json::dump_line(app.product_excel_review);
    select_preview_row(0);
    preview()->skip_selected();
    EXPECT_TRUE(_busy_operation_running_for_app(app)) << "the rebuild runs behind the busy window";
    // The generation changes while the rebuild is still running, so the result belongs to an
    // earlier shop and must not replace the review.
    _invalidate_tenant_generation_for_app(app);  // as a switch of shop does
    settle();
    EXPECT_EQ(json::dump_line(app.product_excel_review), review_before);
}

TEST_F(ProductExcelLoadTest, StagingOverTheEditorsPlanKeepsItsOtherFieldsAndTheWorkbookWins) {
    // A plan such as the product editor stages, with a title and a vendor. Each diff entry carries
    // a merge key, which lets a later plan replace the entry of the same field.
    const PendingPlan edited{{"id", P7},
                             {"title", "Editor product 7"},
                             {"payload", json::object{{"id", P7}, {"title", "Editördeki Ad"}, {"vendor", "Editör Markası"}}},
                             {"diff", json::array{make_diff_entry("Ürün adı", "Editor product 7", "Editördeki Ad", merge_key::PRODUCT_TITLE),
                                                  make_diff_entry("Marka", "Anadolu Tekstil", "Editör Markası", merge_key::PRODUCT_VENDOR)}}};
    ASSERT_TRUE(_stage_replaced_plan_for_app(app, "product", edited));
    // The export uses the stored records and not the pending plan, so the workbook starts from
    // "Editor product 7" and its only change is the new title.
    const fs::path file = exported();
    edit(file, json::array{json::array{0, "B2", "Excel'deki Ad"}});
    load(file);
    ASSERT_NE(preview(), nullptr);
    preview()->stage();
    EXPECT_EQ(json::dump_line(json::get_object(staged(P7), "payload")),
              json::dump_line(json::object{{"id", P7}, {"title", "Excel'deki Ad"}, {"vendor", "Editör Markası"}}));
    std::vector<std::string> news;
    for (const auto& entry : json::get_array(staged(P7), "diff")) news.push_back(json::get_string(entry.as_object(), "new"));
    // Two entries, not three: the workbook's title took the place of the editor's, and the vendor
    // stayed after it.
    EXPECT_EQ(news, (std::vector<std::string>{"Excel'deki Ad", "Editör Markası"}));
}

TEST_F(ProductExcelLoadTest, ExtraSheetChangesOfAProductWithoutAMainRowAreNotStaged) {
    const fs::path file = exported(true);
    // The first product's main row loses its id; its variant's price changes.
    edit(file, json::array{json::array{0, "A2", nullptr}, json::array{2, "H2", "21.50"}});
    load(file);
    EXPECT_EQ(preview(), nullptr);
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes().back().message, ui_text("excel.preview.no_changes"));
    EXPECT_TRUE(app.product_excel_plan.empty());
}

TEST_F(ProductExcelLoadTest, ACancelledLoadKeepsThePreviousReviewAndPlan) {
    const fs::path first = exported();
    edit(first, json::array{json::array{0, "B2", "Yeni Ürün Adı"}});
    load(first);
    ASSERT_NE(preview(), nullptr);
    // Closing the preview stages nothing, but the review and the plan stay in the app; they are
    // what the cancelled load must not touch.
    preview()->close();
    pump();
    const std::string review_before = json::dump_line(app.product_excel_review);
    const std::string plan_before = json::dump_line(app.product_excel_plan);

    // The second workbook has variants so that its load reads details, which gives the cancel
    // something to interrupt.
    const fs::path second = exported(true);
    edit(second, json::array{json::array{2, "H2", "21.50"}});
    FaultRule slow;
    slow.path = "/functions/v1/shopify-graphql-read";
    slow.operation = "ManagerProductEditorDetail";
    slow.delay_ms = 600;
    // Added after the export, whose own detail reads would otherwise meet the delay.
    backend.fake.add_fault(slow);
    const std::size_t boxes_before = boxes.boxes().size();
    // Called directly and not through load(), which waits for a box or a preview that a cancel
    // does not give.
    _load_product_excel_file_for_app(app, second);
    ASSERT_TRUE(_busy_operation_running_for_app(app));
    app._busy_operation_control->request_cancel();
    ASSERT_TRUE(pump_until([&] { return !_busy_operation_running_for_app(app); }, 20000));
    pump();
    EXPECT_EQ(boxes.boxes().size(), boxes_before) << "a cancel shows no box";
    EXPECT_EQ(last_activity().status, "İPTAL");
    EXPECT_EQ(preview(), nullptr);
    // Still the first workbook's review: a load replaces it only when it gets to its end.
    EXPECT_EQ(json::dump_line(app.product_excel_review), review_before);
    EXPECT_EQ(json::dump_line(app.product_excel_plan), plan_before);
}

TEST_F(ProductExcelLoadTest, StagingNeedsTheVerifiedShopAndThePreviewStays) {
    const fs::path file = exported();
    edit(file, json::array{json::array{0, "B2", "Yeni Ürün Adı"}});
    load(file);
    ASSERT_NE(preview(), nullptr);
    // The tenant goes after the load, so the plan exists and it is staging itself that is refused.
    drop_tenant(app);
    preview()->stage();
    pump();
    EXPECT_TRUE(app.product_pending.empty());
    // Keeping the preview open spares the merchant a second load once the shop is verified again.
    EXPECT_NE(preview(), nullptr);
    EXPECT_EQ(boxes.boxes().back().kind, MessageBoxKind::warning);
}

TEST_F(ProductExcelLoadTest, ReadsOfAShopThatIsNoLongerCurrentAreNotKept) {
    const fs::path file = exported(true);
    edit(file, json::array{json::array{2, "H2", "21.50"}});
    FaultRule slow;
    slow.path = "/functions/v1/shopify-graphql-read";
    slow.operation = "ManagerProductEditorDetail";
    slow.delay_ms = 500;
    slow.times = -1;
    // Set after exported(), which reads the same details itself and would be slowed too.
    backend.fake.add_fault(slow);
    _load_product_excel_file_for_app(app, file);
    // The shop changes while the details are being read. The load then ends with the status of a
    // cancel, and neither the details nor the review are kept, since they belong to the former
    // shop.
    _invalidate_tenant_generation_for_app(app);  // as a switch of shop does
    ASSERT_TRUE(pump_until([&] { return !_busy_operation_running_for_app(app); }, 20000));
    pump();
    EXPECT_EQ(last_activity().status, "İPTAL");
    EXPECT_TRUE(app.product_editor_cache.empty());
    EXPECT_TRUE(app.product_excel_review.empty());
    EXPECT_EQ(preview(), nullptr);
}

TEST_F(ProductExcelLoadTest, TheCategoryCellTakesAPathAndItsId) {
    const fs::path file = exported();
    edit(file, json::array{json::array{0, "B2", "Yeni Ürün Adı"}});
    load(file);
    ASSERT_NE(preview(), nullptr);
    // Built for preview row 0 without being opened as a modal window, so cells can be edited one
    // after another and the result read from copy() with no timer and no save.
    ProductExcelRowEditor editor(app, preview(), 0);
    // Taken in order: the first answer goes to the category cell, the second to the status cell.
    answers = {std::string("Ev ve Bahçe > Dekorasyon"), std::string("Taslak")};
    editor.edit_cell(4);
    editor.edit_cell(11);
    EXPECT_EQ(json::get_string(editor.copy(), "Shopify Kategori"), "Ev ve Bahçe > Dekorasyon");
    // Choosing a path also fills in the matching id cell, so the two cells cannot name different
    // categories.
    EXPECT_EQ(json::get_string(editor.copy(), "Shopify Kategori ID"), "gid://shopify/TaxonomyCategory/hg-3");
    EXPECT_EQ(json::get_string(editor.copy(), "Durum"), "Taslak");
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].kind, DialogKind::choose_item);
    EXPECT_EQ(dialogs[1].prompt, ui_text("Aktif")) << "the status choice starts at the cell's word";
}

TEST_F(ProductExcelLoadTest, TheCategoryPickerFiltersAsTheMerchantTypes) {
    // Without a handler the real picker window opens. The call returns the fixture's handler,
    // which is put back below.
    const DialogHandler handler = set_dialog_handler(nullptr);
    std::vector<std::string> shown_for_empty, shown_for_mug;
    // Capturing locals by reference holds here because ask_category_path blocks until the picker
    // closes, and the lambda runs within that call.
    QTimer::singleShot(0, [&] {
        QWidget* picker = QApplication::activeModalWidget();
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(picker->objectName(), "categoryPathPicker");
        auto* list = picker->findChild<QTreeView*>();
        // Reads the rows from the view's own model, so only what the filter lets through is
        // listed.
        auto rows = [list] {
            std::vector<std::string> out;
            for (int r = 0; r < list->model()->rowCount(); ++r) out.push_back(list->model()->index(r, 0).data().toString().toStdString());
            return out;
        };
        // The list may fill after the window has opened, so wait for its first rows before reading
        // them.
        ASSERT_TRUE(pump_until([&] { return list->model()->rowCount() > 0; }, 10000));
        shown_for_empty = rows();
        // Capitals on purpose: "KUPA" has to find "Kupalar". The rows are read straight after, so
        // the filter must act on the text change itself and not later.
        picker->findChild<QLineEdit*>()->setText("KUPA");
        shown_for_mug = rows();
        // The button is found by its Turkish text, which works because the fixture sets that
        // language. No row is selected first; the single match is the one chosen.
        for (auto* button : picker->findChildren<QPushButton*>()) {
            if (button->text() == "Seç") button->click();
        }
    });
    const auto chosen = ask_category_path(app, &app);
    set_dialog_handler(handler);
    EXPECT_EQ(shown_for_empty.size(), 21u) << "every category of the list";
    EXPECT_EQ(shown_for_mug, std::vector<std::string>{"Ev ve Bahçe > Mutfak ve Yemek > Sofra Gereçleri > Bardaklar > Kupalar"});
    EXPECT_EQ(chosen, std::optional<std::string>("Ev ve Bahçe > Mutfak ve Yemek > Sofra Gereçleri > Bardaklar > Kupalar"));
}

TEST_F(ProductExcelLoadTest, ThePageButtonLoadsAndStagingMarksTheList) {
    const fs::path file = exported();
    edit(file, json::array{json::array{0, "B2", "Yeni Ürün Adı"}});
    // The answer to the open-file dialog that the button brings up.
    answers = {file.string()};
    ASSERT_NE(app.product_page, nullptr);
    ASSERT_TRUE(app.product_page->load_excel_button->isEnabled());
    app.product_page->load_excel_button->click();
    ASSERT_TRUE(pump_until([&] { return preview() != nullptr; }, 20000));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, DialogKind::open_file);
    preview()->stage();
    // Staging refreshes the product list in the background; the page's count of pending records is
    // read only after that has ended.
    ASSERT_TRUE(pump_until([&] { return !product_list_refreshing(app); }, 10000));
    EXPECT_EQ(app.product_page->pending_records, 1u);
}

// A merchant's edits: on the main sheet a title, a tag list, a category and
// a cleared SEO title; on the variant sheet a price; and a sheet of category
// fields the merchant added. Argument 2 is that sheet's name, argument 3 its
// headers joined by "|", argument 4 the new category's path.
const char* OPENPYXL_MERCHANT_EDIT = R"py(
import sys, openpyxl
path, sheet_name, headers, category = sys.argv[1], sys.argv[2], sys.argv[3].split("|"), sys.argv[4]
wb = openpyxl.load_workbook(path)
products, variants = wb.worksheets[0], wb.worksheets[2]
products["B2"] = "Yazlık Tişört"
products["G2"] = "yeni, indirim, yaz 2026"
products["I2"] = None
products["E3"] = category
variants["H3"] = "24.90"
fields = wb.create_sheet(sheet_name)
fields.append(headers)
fields.append([products["A2"].value, "shopify", "color-pattern", "Color 3 | Color 1", None])
wb.save(path)
print("ok")
)py";

TEST_F(ProductExcelLoadTest, AMerchantsEditsSurviveALibreOfficeResaveIntoTheStagedPlan) {
    {
        // Must come before the exports below, which read the details that carry these category
        // fields.
        auto guard = backend.fake.lock();
        add_category_fields(backend.fake.catalog(FAKE_SHOP), EDITOR_CATEGORY_ID);
    }
    // One workbook per language, edited in that language, saved again by one LibreOffice start.
    struct Edited {
        // A workbook together with the category path written into it, in that workbook's language.
        fs::path file;
        const char* category;
    };
    std::vector<Edited> edited;
    for (const char* language : {"tr", "en"}) {
        set_ui_language(language);
        const fs::path file = exported(true);
        // ui_text gives the headers in the language just set, so the added sheet looks like one
        // typed by a merchant using that language. "Product ID" is the same in both.
        const std::string headers = "Product ID|" + ui_text("Namespace") + "|" + ui_text("Key") + "|" +
                                    ui_text("Seçili Değer") + "|" + ui_text("Değer");
        // Two names for one category: both paths must end at the same id, checked on product 8
        // below.
        const char* category = std::string_view(language) == "tr" ? "Ev ve Bahçe > Dekorasyon" : "Home & Garden > Decor";
        EXPECT_EQ(run_python(OPENPYXL_MERCHANT_EDIT, {file.string(), ui_text("Kategoriye Özel Bilgiler"), headers, category}),
                  "ok\n");
        edited.push_back({file, category});
    }
    set_ui_language("tr");
    const fs::path lo_dir = files.path() / "lo";
    fs::create_directories(lo_dir);
    // The file names differ through the fixture's counter, so both results fit in one folder.
    libreoffice_resave({edited[0].file, edited[1].file}, lo_dir);

    // Variant ids of product 7 in sheet order; cell H3 is the second variant row, so index 1.
    const std::vector<std::string> v7 = editor_variant_gids(7, 3);
    std::string first_plan;
    for (const Edited& e : edited) {
        const fs::path file = lo_dir / e.file.filename();
        SCOPED_TRACE(file.string());
        load(file);
        ASSERT_NE(preview(), nullptr) << (boxes.boxes().empty() ? "" : boxes.boxes().back().message);
        // The fields of product 7 share one row, including the category field from the added sheet
        // and the price from the variant sheet. Product 8 has only its category.
        EXPECT_EQ(preview_cells(1), (std::vector<std::string>{"Ürün adı, Etiketler, SEO Başlığı, Kategori alanı • Color, Fiyat",
                                                              "Shopify Kategorisi"}));
        ASSERT_EQ(app.product_excel_plan.size(), 2u);
        // What a plan writes and shows; the row it came from is in the workbook's language.
        json::array changes;
        for (const auto& plan : app.product_excel_plan) {
            const json::object& p = plan.as_object();
            changes.push_back(json::object{{"payload", p.at("payload")},
                                           {"diff", p.at("diff")},
                                           {"variant_updates", json::get_array(p, "variant_updates")}});
        }
        // Only the first workbook is staged. The second is compared with it, and because changes
        // are worked out against the stored products, the pending plan makes no difference to
        // them.
        if (first_plan.empty()) {
            first_plan = json::dump_line(changes);
            preview()->stage();
            pump();
        } else {
            EXPECT_EQ(json::dump_line(changes), first_plan) << "both languages give the same changes";
        }
    }

    const json::object& p7 = staged(P7);
    // "yeni, indirim, yaz 2026" is split at the commas into three tags. The cleared SEO title
    // becomes an empty string and is sent with the unchanged description. "Color 3 | Color 1"
    // becomes the two value ids in the order typed.
    EXPECT_EQ(json::dump_line(json::get_object(p7, "payload")),
              json::dump_line(json::object{
                  {"id", P7},
                  {"title", "Yazlık Tişört"},
                  {"tags", json::array{"yeni", "indirim", "yaz 2026"}},
                  {"seo", json::object{{"title", ""}, {"description", "A tee"}}},
                  {"metafields", json::array{json::object{
                                     {"value", R"(["gid://shopify/TaxonomyValue/color-3","gid://shopify/TaxonomyValue/color-1"])"},
                                     {"id", "gid://shopify/Metafield/71"}}}}}));
    // The price sits here with its variant's id and not in the product's payload.
    const json::array& updates = json::get_array(p7, "variant_updates");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(json::dump_line(json::get_object(updates[0].as_object(), "payload")),
              json::dump_line(json::object{{"id", v7[1]}, {"price", "24.90"}}));
    EXPECT_EQ(json::dump_line(json::get_object(staged(P8), "payload")),
              json::dump_line(json::object{{"id", P8}, {"category", "gid://shopify/TaxonomyCategory/hg-3"}}));
    EXPECT_TRUE(json::get_array(staged(P8), "variant_updates").empty());
    // The merge keys of both products' diffs, product 7 first. The price is not among them, since
    // this list covers only the product's own diff.
    std::vector<std::string> keys;
    for (const char* id : {P7.c_str(), P8.c_str()}) {
        for (const auto& entry : json::get_array(staged(id), "diff")) keys.push_back(merge_key_of(entry));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Ürün Adı", "Etiketler", "SEO Başlığı",
                                              "category_metafield:shopify:color-pattern", "Shopify Kategori"}));
}

TEST_F(ProductExcelLoadTest, Screenshots) {
    const fs::path file = exported(true);
    // One change for each product, the second on the vendor cell, so the pictures show two filled
    // rows.
    edit(file, json::array{json::array{0, "B2", "Yeni Ürün Adı"}, json::array{0, "C3", "Yeni Marka"},
                           json::array{2, "H2", "21.50"}});
    load(file);
    ASSERT_NE(preview(), nullptr);
    // A fixed size keeps the pictures comparable between runs.
    preview()->resize(1420, 740);
    pump();
    save_screenshot(preview(), "products_excel_preview");
    select_preview_row(0);
    QTimer::singleShot(0, [] {
        auto* editor = dynamic_cast<ProductExcelRowEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        save_screenshot(editor, "products_excel_row_editor");
        // Rejecting changes nothing, so the same review can be shown again in English further
        // down.
        editor->reject();
    });
    preview()->edit_selected();
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<ProductExcelSectionsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        save_screenshot(dialog, "products_excel_sections");
        dialog->reject();
    });
    _ask_product_excel_sections_for_app(app);

    // The same windows in English.
    set_ui_language("en");
    // Shown again from the review and plan already in the app, without a second load, so that the
    // window's texts are made in the new language.
    _show_product_preview(app);
    pump();
    ASSERT_NE(preview(), nullptr);
    preview()->resize(1420, 740);
    pump();
    save_screenshot(preview(), "products_excel_preview_en");
    select_preview_row(0);
    QTimer::singleShot(0, [] {
        auto* editor = dynamic_cast<ProductExcelRowEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        save_screenshot(editor, "products_excel_row_editor_en");
        editor->reject();
    });
    preview()->edit_selected();
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<ProductExcelSectionsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        save_screenshot(dialog, "products_excel_sections_en");
        dialog->reject();
    });
    _ask_product_excel_sections_for_app(app);
    // The language is not a member of the fixture, so it is set back by hand.
    set_ui_language("tr");
}

}  // namespace
}  // namespace tessellor
