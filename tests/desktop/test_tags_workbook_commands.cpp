// The tags centre's workbook buttons against the fake store: the export of
// the last fetch with its file name and report, a workbook edited and read
// back that stages only the rows the user changed (tags staged on the page
// after the export stay), the refusals (nothing read yet, a workbook without
// its columns, writes since the read, a formula error in a cell that is
// read), and an export that fails.
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/tags/tags_workbook.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/tools/tags_centre.h"
#include "desktop/tools/tags_page.h"
#include "desktop/tools/tags_workbook_commands.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/desktop/tools_test_support.h"
#include "tests/support/json_text.h"
#include "tests/support/xlsx_fixtures.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

using testing::line;
using testing::product_gid;

class TagsWorkbookCommandsTest : public ::testing::Test {
protected:
    TagsWorkbookCommandsTest() {
        store.set_catalog(json::array{testing::fake_product(1, "Yaz Elbise", {"Yaz", "İndirim"}),
                                      testing::fake_product(2, "Kış Mont", {"Kış", "İndirim"}),
                                      testing::fake_product(3, "Şapka", {"Yaz"})});
        store.connect(*app);
    }

    TagsPage& page() { return *app->tags_page; }

    void fetch_and_wait() {
        page().fetch_btn->click();
        ASSERT_TRUE(testing::pump_until([&] { return !page().fetch.running; }, 10000));
    }

    // Clicks the button with the path as the file dialog's answer and waits
    // until the work it starts has shown its box.
    void use_file(QPushButton* button, const std::filesystem::path& file) {
        const std::size_t before = boxes.boxes().size();
        dialogs.answers.push_back(file.string());
        button->click();
        ASSERT_TRUE(testing::pump_until(
            [&] {
                return boxes.boxes().size() > before && !_busy_operation_running_for_app(*app) &&
                       !page().operation_running;
            },
            10000));
    }

    std::string payload_of(int n) {
        const PendingPlan* plan = find_pending_plan(app->product_pending, product_gid(n));
        return plan ? line(plan->at("payload").as_object().at("tags")) : std::string("none");
    }

    testing::ToolsStore store;
    std::unique_ptr<ManagerApp> app = std::make_unique<ManagerApp>();
    testing::BoxRecorder boxes;
    testing::DialogScript dialogs;
    testing::TempDir files;
};

TEST_F(TagsWorkbookCommandsTest, AnEditedExportStagesOnlyTheRowsTheUserChanged) {
    EXPECT_FALSE(page().export_btn->isEnabled());
    fetch_and_wait();
    EXPECT_TRUE(page().export_btn->isEnabled());
    EXPECT_TRUE(page().import_btn->isEnabled());
    const auto file = files.path() / "etiketler";  // the extension is added
    use_file(page().export_btn, file);
    EXPECT_EQ(dialogs.asked.back().kind, DialogKind::save_file);
    EXPECT_EQ(dialogs.asked.back().prompt, TAGS_WORKBOOK_FILE_NAME);  // the proposed name
    EXPECT_EQ(dialogs.asked.back().filter, "Excel (*.xlsx)");
    const auto written = files.path() / "etiketler.xlsx";
    EXPECT_EQ(boxes.boxes().back().message, ui_text("tags.center.export_done", {{"path", written.string()}}));
    ASSERT_TRUE(std::filesystem::exists(written));

    // After the export the page stages a rename on products 1 and 3.
    select_tag(*app, "Yaz");
    dialogs.answers.push_back("Plaj");
    page().rename_btn->click();
    ASSERT_TRUE(testing::pump_until([&] { return !page().operation_running; }, 10000));
    ASSERT_EQ(payload_of(3), R"(["Plaj"])");

    // The user changes product 2's row only (and product 1's row holds the
    // same tags in another spelling of the separators).
    testing::run_python(R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb["Tags"]
ws["C2"] = "Yaz;İndirim"
ws["C3"] = "Kış, Outlet"
wb.save(sys.argv[1])
)py",
                        {written.string()});
    use_file(page().import_btn, written);
    EXPECT_EQ(dialogs.asked.back().kind, DialogKind::open_file);
    EXPECT_EQ(boxes.boxes().back().message, ui_text("tags.center.import_ready", {{"count", "1"}}));
    EXPECT_EQ(payload_of(2), R"(["Kış", "Outlet"])");
    EXPECT_EQ(payload_of(1), R"(["Plaj", "İndirim"])");  // the staged rename stays
    EXPECT_EQ(payload_of(3), R"(["Plaj"])");
    const json::object& p2 = app->product_pending.at(product_gid(2)).as_object();
    EXPECT_EQ(json::get_string(p2.at("diff").as_array().at(0).as_object(), "label"), ui_text("tags.center.action_excel"));
    EXPECT_EQ(page().staged_ids.size(), 3u);
    EXPECT_EQ(page().status_var.get(), ui_text("tags.center.pending_count", {{"count", "3"}}));

    // Read again, it changes nothing more.
    use_file(page().import_btn, written);
    EXPECT_EQ(boxes.boxes().back().message, ui_text("tags.center.import_no_changes"));
}

// Formulas the spreadsheet program could not calculate: LibreOffice stores
// "#NAME?" for "=kötü()" and "#DIV/0!" for "=1/0" as their results. In a
// fetched product's tags cell or in an id cell such a result refuses the
// whole read; in the title column, the summary sheet or the row of a product
// that was not fetched it is never read.
const char* const FORMULA_EDITS = R"py(
import sys, openpyxl
for path, broken in zip(sys.argv[1:], ["", "C2", "A3"]):
    wb = openpyxl.load_workbook(path)
    ws = wb["Tags"]
    ws["B2"] = "=1/0"
    ws["C3"] = "Kış, Outlet"
    ws.append(["gid://shopify/Product/99", "Başka", "=kötü()"])
    wb["Tag Summary"]["A2"] = "=kötü()"
    if broken == "C2":
        ws["C2"] = "=kötü()"
    if broken == "A3":
        ws["A3"] = "=1/0"
    wb.save(path)
)py";

TEST_F(TagsWorkbookCommandsTest, AFormulaErrorInACellThatIsReadStagesNothing) {
    const testing::ScopedUiLanguage english("en");
    fetch_and_wait();
    std::vector<std::filesystem::path> edited;
    for (const char* name : {"harmless.xlsx", "tags_cell.xlsx", "id_cell.xlsx"}) {
        edited.push_back(files.path() / name);
        use_file(page().export_btn, edited.back());
    }
    std::vector<std::string> args;
    for (const auto& file : edited) args.push_back(file.string());
    testing::run_python(FORMULA_EDITS, args);
    const std::filesystem::path lo = files.path() / "lo";
    testing::libreoffice_resave(edited, lo);

    const std::pair<const char*, const char*> refused[] = {
        {"tags_cell.xlsx", "Sheet Tags, row 2: The Tags cell holds a formula error: #NAME?"},
        {"id_cell.xlsx", "Sheet Tags, row 3: The Product ID cell holds a formula error: #DIV/0!"},
    };
    for (const auto& [name, message] : refused) {
        SCOPED_TRACE(name);
        use_file(page().import_btn, lo / name);
        EXPECT_EQ(boxes.boxes().back().kind, MessageBoxKind::error);
        EXPECT_EQ(boxes.boxes().back().message, message);
        EXPECT_TRUE(app->product_pending.empty()) << "product 2's edited row is not staged either";
        EXPECT_TRUE(page().staged_ids.empty());
    }

    use_file(page().import_btn, lo / "harmless.xlsx");
    EXPECT_EQ(boxes.boxes().back().message, ui_text("tags.center.import_ready", {{"count", "1"}}));
    EXPECT_EQ(payload_of(2), R"(["Kış", "Outlet"])");
    EXPECT_EQ(payload_of(1), "none");
    EXPECT_EQ(app->product_pending.size(), 1u);
}

TEST_F(TagsWorkbookCommandsTest, RefusalsStageNothing) {
    // Nothing read yet: the commands say so before any dialog.
    export_tags_excel(*app);
    EXPECT_EQ(boxes.boxes().back().message, ui_text("tags.center.fetch_first"));
    EXPECT_TRUE(dialogs.asked.empty());

    fetch_and_wait();
    const auto bad = files.path() / "baska.xlsx";
    testing::run_python(R"py(
import sys, openpyxl
wb = openpyxl.Workbook()
wb.active.append(["Product ID", "Labels"])
wb.active.append(["gid://shopify/Product/1", "X"])
wb.save(sys.argv[1])
)py",
                        {bad.string()});
    use_file(page().import_btn, bad);
    EXPECT_EQ(boxes.boxes().back().kind, MessageBoxKind::error);
    EXPECT_EQ(boxes.boxes().back().message, ui_text("tags.center.import_bad_header"));
    EXPECT_TRUE(app->product_pending.empty());
    EXPECT_FALSE(page().operation_running);
    EXPECT_TRUE(page().rename_btn->isEnabled());

    // An export into a folder that does not exist fails with its reason; no success is reported.
    use_file(page().export_btn, files.path() / "yok" / "etiketler.xlsx");
    EXPECT_EQ(boxes.boxes().back().kind, MessageBoxKind::error);
    EXPECT_FALSE(std::filesystem::exists(files.path() / "yok"));

    // After product writes the tags are read again before a workbook is read.
    app->client.get()->mutation(
        R"gql(mutation ManagerProductUpdate($product: ProductUpdateInput!) { productUpdate(product: $product) { product { id } userErrors { field message } } })gql",
        json::object{{"product", json::object{{"id", product_gid(1)}, {"tags", json::array{"Yeni"}}}}});
    const std::size_t asked = dialogs.asked.size();
    page().import_btn->click();
    EXPECT_EQ(boxes.boxes().back().message, ui_text("tags.center.refetch_first"));
    EXPECT_EQ(dialogs.asked.size(), asked);
    EXPECT_TRUE(page().fetch.running);
    ASSERT_TRUE(testing::pump_until([&] { return !page().fetch.running; }, 10000));
}

}  // namespace
}  // namespace tessellor
