// The cleaner's roads to the other centres against the fake service: a
// finding's records written into the workbook of their kind under the
// proposed name (the products read first when the product centre lacks any
// of them in full), a cancel that leaves no file and never an earlier one
// damaged, the workbook load handed to the finding's centre, and an
// affected record opened in its centre.
#include "catalog_core/collections/collection_workbook.h"
#include "catalog_core/media/media_workbook.h"
#include "catalog_core/cleaner/cleaner_routes.h"
#include "catalog_core/products/product_workbook_reader.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/media/media_center_page.h"
#include "desktop/products/product_center_page.h"
#include "desktop/products/product_list.h"
#include "desktop/tools/cleaner_commands.h"
#include "tests/desktop/cleaner_store_support.h"
#include "tests/support/catalog_generator.h"
#include "tests/support/temp_data_dir.h"

#include <QStackedWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace tessellor {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// Drives the cleaner page's export, import and open buttons over a fake store that has been
// synchronised, and judges them by the dialogs, message boxes, activity rows, requests and files
// they leave. Each fixture fills the fake catalog, connects, opens the page and synchronises in
// its constructor, then clears the request log and the boxes, so that counts in a test start at
// zero. Exports and product reads run as busy operations, so a test pumps events until they end
// before it looks at results. Ids flow from the selected finding into the workbook or into the
// selection of another centre.
const char* const PRODUCT_FINDING = "vendor_variant:acme";
const char* const COLLECTION_FINDING = "duplicate_collection:yaz indirimi";

// Reads in binary mode, so the comparison sees the exact bytes with no newline translation. A file
// that can't be opened gives an empty string, which differs from the text the cancel test wrote.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The stream is a temporary: it is flushed and closed at the end of the statement, so the file is
// complete before the next line runs. An existing file is truncated.
void write_bytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Takes the first cell of each row as the record's id. A row without cells gives an empty string
// instead of being skipped, so a comparison with the expected ids still notices it.
std::vector<std::string> first_cells(const std::vector<LabelledExcelRow>& rows) {
    std::vector<std::string> ids;
    for (const auto& row : rows) ids.push_back(row.cells.empty() ? "" : cell_text(row.cells.front().second));
    return ids;
}

// Directory iteration has no fixed order, hence the sort. Names are not filtered, so comparing the
// result with an exact list also catches a leftover temporary file.
std::vector<std::string> folder_entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class CleanerRoutesTest : public CleanerStoreTest {
protected:
    // Everything up to the first synchronisation happens here. GoogleTest's fatal assertions can't
    // be used in a constructor, so the outcome is kept in `synced` and each test asserts it first.
    CleanerRoutesTest() {
        {
            // The inner block ends the lock before the app connects and synchronises, when the
            // fake has to answer requests itself.
            auto guard = backend.fake.lock();
            fill_cleaner_fixture_catalog(backend.fake.catalog(FAKE_SHOP));
        }
        connect(app);
        app._select_nav(7);
        synced = sync_all(app);
        // Drops the requests of the first synchronisation; without this, product_syncs() and
        // read_operations() would count them as reads made by the test.
        backend.fake.clear_log();
        boxes.clear();  // the settings sync's closing box
        // Save dialogs: the proposed name in the test's folder.
        answer_dialog = [this](const DialogRequest& request) -> std::optional<std::string> {
            // Dialogs of another kind are answered like a cancel. The workbook load of the
            // collections centre relies on this: its open dialog is recorded and then nothing is
            // loaded.
            if (request.kind != DialogKind::save_file) return std::nullopt;
            // `save_as` is read when the dialog is answered, so a test can change it between two
            // exports.
            return (files.path() / (save_as.empty() ? request.prompt : save_as)).string();
        };
    }

    // The finding has to be listed, since the pointer is dereferenced for the return value. The
    // result refers to the app's own finding; the tests copy its affected ids before they change
    // records or start a run.
    const CleanerFinding& select(const char* finding_id) {
        EXPECT_TRUE(select_finding(app, finding_id)) << finding_id;
        return *_selected_cleaner_finding_for_app(app);
    }
    // Replaces a product of the product centre by the id, title and tags the
    // tags centre would lay there.
    void thin_product(const std::string& id) {
        // This reference stays valid while the copied map is edited, because app.product_by_id
        // goes on holding the old record until the last statement.
        const json::object& full = *app.product_by_id.at(id);
        // Records are shared as const, so the map is copied, given a new record and put back
        // whole. Only the lookup map changes; the list in app.products is left alone.
        RecordMap by_id = app.product_by_id;
        by_id[id] = std::make_shared<const json::object>(
            json::object{{"id", id}, {"title", full.at("title")}, {"tags", full.at("tags")}});
        app.product_by_id = std::move(by_id);
    }
    // Adds up the reads of two operations, so one synchronisation may count more than once. That
    // is why the tests compare with zero or with at least one, not with an exact number.
    std::size_t product_syncs() const {
        const auto reads = read_operations();
        return static_cast<std::size_t>(std::count(reads.begin(), reads.end(), "ManagerProductSyncIndex") +
                                        std::count(reads.begin(), reads.end(), "ManagerProductsCore"));
    }
    // `count` is the total since the boxes were last cleared, not the number of new ones. Waiting
    // for the busy operation as well means that the file and the activity row can be checked
    // afterwards, and the last pump handles events still queued.
    bool wait_for_box(std::size_t count) {
        const bool shown = pump_until(
            [&] { return boxes.boxes().size() >= count && !_busy_operation_running_for_app(app); }, 20000);
        pump();
        return shown;
    }

    ManagerApp app;
    bool synced = false;
    TempDir files;
    std::string save_as;  // the file name the save dialog answers; empty: the proposed one
};

// The direct path: with full records at hand, the click leads from the save dialog straight to the
// writer, without a product read in between.
TEST_F(CleanerRoutesTest, AProductFindingWhoseProductsAreLoadedIsWrittenAtOnceUnderItsName) {
    ASSERT_TRUE(synced);
    const CleanerFinding& finding = select(PRODUCT_FINDING);
    const std::vector<std::string> ids = finding.affected_ids;
    // With a single id, the comparison of the written rows with `ids` could not show that their
    // order is kept.
    ASSERT_GE(ids.size(), 2u);
    cleaner_page(app).export_btn->click();
    ASSERT_TRUE(wait_for_box(1));

    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, DialogKind::save_file);
    // The number in the name is the count of affected ids, so two products give a name that begins
    // with Tessellor_Cleaner_Urunler_2_v.
    const std::string name = "Tessellor_Cleaner_Urunler_" + std::to_string(ids.size()) + "_v" + APP_VERSION + ".xlsx";
    EXPECT_EQ(dialogs[0].prompt, name);
    EXPECT_EQ(product_syncs(), 0u) << "every product was loaded: nothing is read";
    const fs::path path = files.path() / name;
    // Comparing whole vectors checks the number of rows and their order too: the workbook follows
    // the order of affected_ids.
    EXPECT_EQ(first_cells(read_product_xlsx(path)), ids);
    EXPECT_EQ(boxes.boxes()[0].kind, MessageBoxKind::info);
    EXPECT_EQ(boxes.boxes()[0].title, ui_text("cleaner.title"));
    EXPECT_EQ(boxes.boxes()[0].message,
              ui_text("cleaner.excel.exported_records", {{"count", std::to_string(ids.size())}, {"path", path.string()}}));
    const ActivityRow row = last_activity(app);
    EXPECT_EQ(row.task, ui_text("Cleaner Excel"));
    EXPECT_EQ(row.status, ui_text("TAMAMLANDI"));
    EXPECT_EQ(row.detail, ui_text("cleaner.excel.activity_done", {{"count", std::to_string(ids.size())}}));
    EXPECT_EQ(folder_entries(files.path()), (std::vector<std::string>{name})) << "no temporary file stays";
}

// One incomplete record among the affected ones is enough to bring a product synchronisation
// before the export; the other products are still full here.
TEST_F(CleanerRoutesTest, AProductTheProductCentreHoldsOnlyThinIsReadFirst) {
    ASSERT_TRUE(synced);
    const std::vector<std::string> ids = select(PRODUCT_FINDING).affected_ids;
    thin_product(ids.back());  // the tags centre laid its record there
    cleaner_page(app).export_btn->click();
    ASSERT_TRUE(wait_for_box(1));

    EXPECT_GE(product_syncs(), 1u) << "a thin record is not a loaded product";
    const auto rows = activities(app);
    ASSERT_GE(rows.size(), 2u);
    // The synchronisation logs its own activity before the export logs one, so its row is the last
    // but one.
    EXPECT_EQ(rows[rows.size() - 2].task, ui_text("cleaner.excel.sync_title"));
    EXPECT_EQ(rows[rows.size() - 2].status, ui_text("TAMAMLANDI"));
    EXPECT_TRUE(is_full_product_record(app.product_by_id.at(ids.back())));
    const auto written = read_product_xlsx(files.path() / dialogs.at(0).prompt);
    EXPECT_EQ(first_cells(written), ids);
    // The row of the product that was thin holds the full record's fields.
    ASSERT_EQ(written.size(), ids.size());
    // The check above fixed the row order, so the last row belongs to ids.back(), the product that
    // was thinned. The thin record had no vendor, so this cell can match only if the row was built
    // after the synchronisation.
    EXPECT_EQ(cell_text(written.back()["Marka"]),
              json::get_string(*app.product_by_id.at(ids.back()), "vendor"));
}

// Two different counts meet here: the file name takes the number of affected ids, 2, while the
// rows and the closing box count the records that were found, 1.
TEST_F(CleanerRoutesTest, ACollectionFindingWritesTheStoredCollectionsWithoutAnyRead) {
    ASSERT_TRUE(synced);
    const std::vector<std::string> ids = select(COLLECTION_FINDING).affected_ids;
    ASSERT_EQ(ids.size(), 2u);
    // One of them is no longer in the store's collection list.
    RecordMap by_id = app.collection_by_id;
    // Only the lookup map loses the collection, app.collections still lists it. The single row
    // written therefore shows that the export finds its records through collection_by_id.
    by_id.erase(ids.back());
    app.collection_by_id = std::move(by_id);
    cleaner_page(app).export_btn->click();
    ASSERT_TRUE(wait_for_box(1));

    const std::string name = "Tessellor_Cleaner_Koleksiyonlar_2_v" + std::string(APP_VERSION) + ".xlsx";
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].prompt, name) << "the name counts every affected id";
    EXPECT_TRUE(read_operations().empty());
    EXPECT_EQ(first_cells(read_collection_xlsx(files.path() / name)), (std::vector<std::string>{ids.front()}));
    EXPECT_EQ(boxes.boxes()[0].message,
              ui_text("cleaner.excel.exported_records",
                      {{"count", "1"}, {"path", (files.path() / name).string()}}));
}

TEST_F(CleanerRoutesTest, ACancelledExportLeavesNoFileAndAnEarlierFileAsItWas) {
    ASSERT_TRUE(synced);
    select(PRODUCT_FINDING);
    // Both passes use the same folder, and the check after the loop expects earlier.xlsx alone, so
    // it also proves that the first pass left no new.xlsx behind.
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier file" : "no file before");
        save_as = earlier ? "earlier.xlsx" : "new.xlsx";
        if (earlier) write_bytes(files.path() / save_as, "earlier workbook");
        cleaner_page(app).export_btn->click();
        // The click has to leave the operation running, otherwise there would be nothing to cancel
        // and the pass would test an ordinary export.
        ASSERT_TRUE(_busy_operation_running_for_app(app));
        app._busy_operation_control->request_cancel();
        ASSERT_TRUE(wait_until_idle(app));
        // Boxes are not cleared between the passes, so in the second one this covers both cancels.
        EXPECT_TRUE(boxes.boxes().empty()) << "a cancel shows no box";
        EXPECT_EQ(last_activity(app).status, ui_text("İPTAL"));
    }
    EXPECT_EQ(folder_entries(files.path()), (std::vector<std::string>{"earlier.xlsx"}));
    EXPECT_EQ(read_bytes(files.path() / "earlier.xlsx"), "earlier workbook");
}

TEST_F(CleanerRoutesTest, WithoutAFindingOrRecordsNothingIsWritten) {
    ASSERT_TRUE(synced);
    // Clearing the selection makes the selected finding null, the state the two commands below
    // have to refuse.
    cleaner_page(app).issue_tree->selectionModel()->clearSelection();
    ASSERT_EQ(_selected_cleaner_finding_for_app(app), nullptr);
    // Called directly and not through the buttons, so that the commands' own check is tested
    // whatever the enabled state of the buttons. Both give the same text, but the export warns
    // while the import merely informs.
    _cleaner_export_affected_excel_for_app(app);
    _cleaner_import_excel_for_app(app);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].kind, MessageBoxKind::warning);
    EXPECT_EQ(boxes.boxes()[0].message, ui_text("cleaner.excel.select_issue"));
    EXPECT_EQ(boxes.boxes()[1].kind, MessageBoxKind::info);
    EXPECT_EQ(boxes.boxes()[1].message, ui_text("cleaner.excel.select_issue"));

    // A collection finding none of whose collections is stored any more.
    const std::vector<std::string> ids = select(COLLECTION_FINDING).affected_ids;
    // The finding was made before this change and is not analysed again, so it stays selectable
    // although none of its ids can be found any more.
    RecordMap by_id = app.collection_by_id;
    for (const auto& id : ids) by_id.erase(id);
    app.collection_by_id = std::move(by_id);
    cleaner_page(app).export_btn->click();
    // No waiting is needed: the refusal comes during the click, before a busy operation starts.
    ASSERT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.boxes()[2].kind, MessageBoxKind::warning);
    EXPECT_EQ(boxes.boxes()[2].message, ui_text("cleaner.excel.no_records"));
    EXPECT_FALSE(_busy_operation_running_for_app(app));
    EXPECT_TRUE(folder_entries(files.path()).empty());
}

TEST_F(CleanerRoutesTest, AWorkbookLoadGoesToTheFindingsCentreTheProductsAlwaysAfterASync) {
    ASSERT_TRUE(synced);
    int product_loads = 0;
    // Takes the place of the product centre's loader and opens no dialog, so a dialog recorded in
    // this half of the test would have been opened by the cleaner.
    app.load_product_excel_changes = [&] { ++product_loads; };

    select(PRODUCT_FINDING);  // every product loaded: still synchronised first
    cleaner_page(app).import_btn->click();
    ASSERT_TRUE(wait_until_idle(app));
    EXPECT_GE(product_syncs(), 1u);
    EXPECT_EQ(product_loads, 1);
    EXPECT_TRUE(dialogs.empty()) << "the product centre's load asks for its file itself";

    // The product half has just read from the store; the log is emptied so that the collection
    // half can demand no reads at all.
    backend.fake.clear_log();
    select(COLLECTION_FINDING);
    cleaner_page(app).import_btn->click();  // the collections centre's load: its open dialog, cancelled
    pump();
    EXPECT_TRUE(read_operations().empty());
    EXPECT_EQ(product_loads, 1);
    // `dialogs` was empty up to here, so this one entry belongs to the collection load.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, DialogKind::open_file);
}

TEST_F(CleanerRoutesTest, AFailedOrCancelledProductSyncRunsNothingAfterIt) {
    ASSERT_TRUE(synced);
    int product_loads = 0;
    app.load_product_excel_changes = [&] { ++product_loads; };
    select(PRODUCT_FINDING);

    // Cancelled while the product index is being read.
    const auto reading = delay_reads_of("ManagerProductSyncIndex");
    cleaner_page(app).import_btn->click();
    // `reading` turns true once the delayed index read has begun. Cancelling only then hits the
    // synchronisation in the middle of a read and not before it started.
    ASSERT_TRUE(pump_until([&] { return reading->load(); }, 10000));
    app._busy_operation_control->request_cancel();
    ASSERT_TRUE(wait_until_idle(app));
    EXPECT_EQ(last_activity(app).status, ui_text("İPTAL"));
    // Besides showing that a cancel stays silent, this makes sure that the box waited for below
    // comes from the failure.
    EXPECT_TRUE(boxes.boxes().empty());

    // From here on reads are refused, so the second import ends in an error instead of a cancel.
    refuse_reads();
    cleaner_page(app).import_btn->click();
    ASSERT_TRUE(wait_for_box(1));
    EXPECT_EQ(boxes.boxes()[0].title, ui_text("cleaner.excel.failed"));
    EXPECT_EQ(last_activity(app).status, ui_text("HATA"));
    EXPECT_EQ(app.activity_status_var.get(), ui_text("cleaner.excel.failed"));
    // Checked once for both runs: neither the cancelled nor the failed synchronisation went on to
    // the loader.
    EXPECT_EQ(product_loads, 0);
}

TEST_F(CleanerRoutesTest, AnAffectedRecordOpensInItsCentre) {
    ASSERT_TRUE(synced);
    const std::vector<std::string> products = select(PRODUCT_FINDING).affected_ids;
    // The last product is selected, so opening the first affected one by default would fail the
    // test.
    select_affected(app, {products.back()});
    // Text that would filter the product out of the list; opening has to clear it or the record
    // could not be selected.
    app.product_search_var.set("başka bir arama");
    cleaner_page(app).open_btn->click();
    EXPECT_EQ(app.tabs->currentIndex(), 2);
    EXPECT_EQ(app.product_search_var.get(), "") << "the search is emptied";
    // The tab changes during the click, but the selection may follow later, once the list has been
    // filtered again, so it is waited for.
    ASSERT_TRUE(pump_until([&] { return app.product_page->selection->selected_id() == products.back(); }, 5000));
    EXPECT_EQ(product_syncs(), 0u);

    // A collection finding without a selected row opens its first collection.
    app._select_nav(7);
    const std::vector<std::string> collections = select(COLLECTION_FINDING).affected_ids;
    // With no row selected there is no id to take from the table, so the command has to fall back
    // to the finding's first affected id.
    cleaner_page(app).affected_tree->selectionModel()->clearSelection();
    cleaner_page(app).open_btn->click();
    EXPECT_EQ(app.tabs->currentIndex(), 1);
    ASSERT_TRUE(pump_until([&] { return app.current_collection_id == collections.front(); }, 5000));
}

TEST_F(CleanerRoutesTest, AProductTheCentreHasNotReadIsSynchronisedThenOpened) {
    ASSERT_TRUE(synced);
    const std::vector<std::string> ids = select(PRODUCT_FINDING).affected_ids;
    // Empties the list and the lookup map of the product centre together. The finding stays usable
    // because the cleaner keeps its own product records.
    install_catalog_list(app.products, &app.product_by_id, RecordList{});  // the product centre read nothing yet
    refresh_product_list(app);
    select_affected(app, {ids.front()});
    cleaner_page(app).open_btn->click();
    ASSERT_TRUE(wait_until_idle(app));
    EXPECT_GE(product_syncs(), 1u);
    EXPECT_EQ(app.tabs->currentIndex(), 2);
    ASSERT_TRUE(pump_until([&] { return app.product_page->selection->selected_id() == ids.front(); }, 5000));
}

TEST_F(CleanerRoutesTest, ARecordTheCentresFiltersHideSwitchesThePageWithoutSelectingIt) {
    ASSERT_TRUE(synced);
    const std::vector<std::string> ids = select(PRODUCT_FINDING).affected_ids;
    app.product_status_filter_var.set(ui_text("Arşivlenmiş"));  // no fixture product is archived
    // Setting the variable alone is not enough for this test: the filter is applied here so that
    // the list already hides the product when it is opened.
    _apply_product_filters_for_app(app, true);
    select_affected(app, {ids.front()});
    cleaner_page(app).open_btn->click();
    EXPECT_EQ(app.tabs->currentIndex(), 2);
    // The condition is never true, so this pumps for the full 400 ms. That something does not get
    // selected can't be waited for; the opening is given time to do it wrongly instead.
    pump_until([&] { return false; }, 400);  // the opening's wait for the list
    const auto shown = app.product_page->proxy->shown_ids();
    EXPECT_EQ(std::find(shown.begin(), shown.end(), ids.front()), shown.end());
    // The page did switch, but a hidden record must not become the selection, since later commands
    // of the page would act on a row the user can't see.
    EXPECT_NE(app.product_page->selection->selected_id(), ids.front());
}

// Image findings, which the analysis does not make yet, go to the Media Center.
class CleanerImageRoutesTest : public CleanerStoreTest {
protected:
    // Builds the finding by hand from the synchronised images: 3 products with 2 images each give
    // 6 ids, in the order of app.media_items. The entity type "image" is what sends it to the
    // Media Center.
    CleanerImageRoutesTest() {
        {
            auto guard = backend.fake.lock();
            fill_generated_catalog(backend.fake.catalog(FAKE_SHOP),
                                   {.products = 3, .variants = 1, .images = 2, .collections = 1});
        }
        connect(app);
        app._select_nav(7);
        synced = sync_all(app);
        backend.fake.clear_log();
        boxes.clear();
        for (const auto& image : app.media_items) finding.affected_ids.push_back(json::get_string(*image, "id"));
        finding.id = "image_finding";
        finding.entity_type = "image";
    }
    ManagerApp app;
    bool synced = false;
    CleanerFinding finding;
    TempDir files;
};

TEST_F(CleanerImageRoutesTest, AnImageFindingsStoredImagesAreWrittenIntoTheImageWorkbook) {
    ASSERT_TRUE(synced);
    answer_dialog = [this](const DialogRequest& request) -> std::optional<std::string> {
        return (files.path() / request.prompt).string();
    };
    // One of the ids is no longer stored: the name still counts it.
    finding.affected_ids.push_back("gid://shopify/MediaImage/404");
    // The finding is passed in as an argument because it is not in the page's list and so can't be
    // selected there.
    _cleaner_export_finding_excel_for_app(app, finding);
    ASSERT_TRUE(pump_until([&] { return !boxes.boxes().empty() && !_busy_operation_running_for_app(app); }, 20000));
    pump();
    // 7 is the 6 stored images plus the unknown id added above; the closing box reports 6, the
    // number of rows written.
    const std::string name = "Tessellor_Cleaner_Gorseller_7_v" + std::string(APP_VERSION) + ".xlsx";
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].prompt, name);
    EXPECT_TRUE(read_operations().empty());
    std::vector<std::string> written;
    for (const auto& row : read_media_xlsx(files.path() / name)) written.push_back(cell_text(row["Media ID"]));
    // Removes the unknown id again, which leaves exactly the ids that should have been written, in
    // their order.
    finding.affected_ids.pop_back();
    EXPECT_EQ(written, finding.affected_ids);
    EXPECT_EQ(boxes.boxes()[0].message,
              ui_text("cleaner.excel.exported_records", {{"count", "6"}, {"path", (files.path() / name).string()}}));
    EXPECT_EQ(folder_entries(files.path()), (std::vector<std::string>{name}));
}

TEST_F(CleanerImageRoutesTest, AnImageOpensInTheMediaCenterAndItsWorkbookLoadIsTheMediaCenters) {
    ASSERT_TRUE(synced);
    ASSERT_EQ(finding.affected_ids.size(), 6u);
    // An id from the middle of the six, so selecting the first or the last image by default would
    // not pass.
    const std::string id = finding.affected_ids[3];
    app.media_search_var.set("başka bir arama");
    _open_cleaner_record_for_app(app, finding, id);
    EXPECT_EQ(app.tabs->currentIndex(), 3);
    EXPECT_EQ(app.media_search_var.get(), "");
    ASSERT_TRUE(pump_until([&] { return app.media_page->selection->selected_id() == id; }, 5000));

    int media_loads = 0;
    app.load_media_excel_changes = [&] { ++media_loads; };
    _cleaner_import_finding_excel_for_app(app, finding);
    // Checked without pumping events: the loader is called before the import function returns,
    // with no synchronisation in front of it as there is for products.
    EXPECT_EQ(media_loads, 1);
    EXPECT_TRUE(read_operations().empty()) << "the images are not read first";
    EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
}  // namespace tessellor
