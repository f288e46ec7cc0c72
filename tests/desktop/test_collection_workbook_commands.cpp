// The collections centre's workbook commands: the export of the ticked or
// all collections, the load behind the busy window with its preview, row
// edits and skips, the conflict question, refused rows (formula errors in
// the cells a review reads among them), and staging.
#include "catalog_core/collections/collection_workbook.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/collections/collection_excel_preview.h"
#include "desktop/shell/qt_text.h"
#include "tests/desktop/collections_test_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/json_text.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/xlsx_fixtures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace tessellor {
namespace {

using namespace testing;

// Drives the workbook commands of one live window from export to staging. A test exports the
// installed collections to a temporary file, changes it through a Python script or overwrites it,
// and loads it again. The load fills app.excel_plan and opens the preview, and staging turns that
// plan into entries of app.collection_pending. Dialogs and message boxes are scripted, so an
// answer has to be given before the command that asks. Export and load run behind a busy
// operation, and the helpers wait for its end before a test checks anything.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new ShippedPacksEnvironment);

class WorkbookCommandsTest : public ::testing::Test {
protected:
    // Collections 1 and 3 are manual and 2 is automated. The formula error cases depend on this
    // mix, since the conditions cell is read for 2 but not for 3.
    WorkbookCommandsTest() {
        verify_tenant(app, "demo-store.myshopify.com");
        app.show();
        app._select_nav(3);
        install_collections(app, {full_collection(1, "Kalıcı Ojeler"),
                                  with_rules(full_collection(2, "İndirim"), {tag_rule("indirim")}),
                                  full_collection(3, "Base Coat")});
    }

    std::filesystem::path file(const std::string& name) const { return dir.path() / name; }

    // A failed assertion in this helper ends the helper only, not the test that called it.
    void export_all(const std::filesystem::path& path) {
        dialogs.answers.push_back(path.string());
        export_collections_excel(app);
        ASSERT_TRUE(pump_until([&] { return !_busy_operation_running_for_app(app) && !boxes.boxes().empty(); }, 20000));
    }

    // Unlike export_all it does not wait for a box, because a load that finds changes opens the
    // preview instead. The last pump lets work queued at the end of the operation run before the
    // checks.
    void load(const std::filesystem::path& path) {
        dialogs.answers.push_back(path.string());
        load_excel_changes(app);
        ASSERT_TRUE(pump_until([&] { return !_busy_operation_running_for_app(app); }, 20000));
        pump();
    }

    // Looked up afresh on each call, because an edit, a skip or staging may close or replace the
    // preview. It gives null when none is open.
    CollectionExcelPreview* preview() { return qobject_cast<CollectionExcelPreview*>(app.collection_excel_preview.data()); }

    // Members are destroyed in reverse order, so the window goes first, while the recorders and
    // the temporary data directory still exist.
    TempDir dir;
    TempDataDir data;
    BoxRecorder boxes;
    DialogScript dialogs;
    ManagerApp app;
};

// Rows are found by the id in column 1, so their order in the sheet does not matter. Collection 1
// gets a new SEO title (column 6) and 3 a new title (column 4). The row added at the end has no
// id, which makes it a new collection. Collection 2 stays as exported and must not show up in the
// plan.
const char* const EDIT_TWO_ROWS = R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb[wb.sheetnames[0]]
for r in range(2, ws.max_row + 1):
    if ws.cell(row=r, column=1).value == "gid://shopify/Collection/1":
        ws.cell(row=r, column=6).value = "Kalıcı oje renkleri ve modelleri burada"
    if ws.cell(row=r, column=1).value == "gid://shopify/Collection/3":
        ws.cell(row=r, column=4).value = "Base Coat 2"
n = ws.max_row + 1
ws.cell(row=n, column=2).value = "MANUEL"
ws.cell(row=n, column=4).value = "Yeni Raf"
wb.save(sys.argv[1])
)py";

TEST_F(WorkbookCommandsTest, ExportOfTheTickedCollectionsOrAllAfterAQuestion) {
    page_of(app).model->tick_ids({collection_id(3), collection_id(1), "gid://shopify/Collection/999"});
    export_all(file("ticked.xlsx"));
    EXPECT_EQ(boxes.boxes().back().title, ui_text("Excel hazır"));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, DialogKind::save_file);
    EXPECT_EQ(dialogs.asked[0].title, ui_text("Koleksiyon Excel dosyasını kaydet"));
    const auto rows = read_collection_xlsx(file("ticked.xlsx"));
    ASSERT_EQ(rows.size(), 2u);  // the tick of a collection no longer stored is ignored
    EXPECT_EQ(row_text(rows[0], "Koleksiyon Adı"), "Base Coat");

    clear_collection_selection(app);
    // With nothing ticked the export covers the whole list, so it asks first, and the save dialog
    // comes only after a yes.
    boxes.answer(MessageBoxAnswer::no);
    export_collections_excel(app);
    EXPECT_EQ(boxes.boxes().back().message, ui_text("runtime.collection_export_all_confirm", {{"count", "3"}}));
    EXPECT_EQ(dialogs.asked.size(), 1u);  // declined: no dialog
    boxes.answer(MessageBoxAnswer::yes);
    // No path is queued, which the dialog script treats as a cancel. The dialog is still recorded,
    // so the count goes from 1 to 2.
    export_collections_excel(app);  // the dialog is cancelled: no busy window
    EXPECT_EQ(dialogs.asked.size(), 2u);
    // The control may be null or left over from the earlier export, so only one that is not closed
    // counts as a busy window.
    EXPECT_FALSE(app._busy_operation_control && !app._busy_operation_control->closed);
    export_all(file("all"));  // the extension is added
    EXPECT_EQ(read_collection_xlsx(file("all.xlsx")).size(), 3u);
}

TEST_F(WorkbookCommandsTest, AnUneditedWorkbookShowsNoChange) {
    export_all(file("same.xlsx"));
    load(file("same.xlsx"));
    // Rows equal to their stored collection are dropped from the plan. With none left, a box takes
    // the place of the preview.
    EXPECT_EQ(boxes.boxes().back().title, ui_text("Excel önizleme"));
    EXPECT_EQ(boxes.boxes().back().message, ui_text("excel.preview.no_changes"));
    EXPECT_FALSE(preview());
    EXPECT_TRUE(app.excel_plan.empty());
}

TEST_F(WorkbookCommandsTest, ThePreviewEditsSkipsAndStages) {
    export_all(file("e.xlsx"));
    run_python(EDIT_TWO_ROWS, {file("e.xlsx").string()});
    load(file("e.xlsx"));
    ASSERT_TRUE(preview());
    EXPECT_EQ(preview()->table->model()->rowCount(), 3);
    EXPECT_EQ(ss(preview()->count_label->text()),
              ui_text("runtime.collection_preview_count", {{"total", "3"}, {"created", "1"}, {"changed", "2"}}));

    // Correct the new row's title in the row editor.
    int created = -1;
    // The new row is found by its action, so the test does not depend on the order of the plan.
    for (int i = 0; i < 3; ++i) {
        if (json::get_string(app.excel_plan[static_cast<std::size_t>(i)].as_object(), "action") == "create") created = i;
    }
    // Must stop the test here: a created of -1 would turn into a huge index when cast to size_t
    // below.
    ASSERT_GE(created, 0);
    preview()->select_index(created);
    CollectionRowEditor* editor = _edit_excel_preview_field(app, created, preview());
    ASSERT_TRUE(editor);
    // Cells count from 0, so 2 is sheet column 3 and the title in column 4 is cell 3. The refused
    // cell asks for no text, which is why the answer is queued only after it.
    editor->edit_cell(2);  // "Ürün Sayısı" is a reference
    EXPECT_EQ(boxes.boxes().back().message, ui_text("runtime.readonly_reference_field", {{"field", ui_text("Ürün Sayısı")}}));
    dialogs.answers.push_back(std::string("Yeni Raflar"));
    editor->edit_cell(3);
    EXPECT_EQ(dialogs.asked.back().kind, DialogKind::ask_string);
    ASSERT_TRUE(editor->save());
    pump();
    ASSERT_TRUE(preview());
    EXPECT_EQ(json::get_string(app.excel_plan[static_cast<std::size_t>(created)].as_object(), "title"), "Yeni Raflar");

    // Skip the Base Coat row, then stage the rest.
    for (int i = 0; i < 3; ++i) {
        if (json::get_string(app.excel_plan[static_cast<std::size_t>(i)].as_object(), "id") == collection_id(3)) {
            preview()->select_index(i);
        }
    }
    // Skipping takes the selected row out of the plan: 3 rows become 2, the update of collection 1
    // and the new collection.
    QTest::mouseClick(preview()->skip_btn, Qt::LeftButton);
    EXPECT_EQ(app.excel_plan.size(), 2u);
    QTest::mouseClick(preview()->stage_btn, Qt::LeftButton);
    pump();
    EXPECT_FALSE(preview());
    EXPECT_EQ(boxes.boxes().back().message, ui_text("excel.preview.staged", {{"count", "2"}}));
    ASSERT_EQ(app.collection_pending.size(), 2u);
    const auto& updated = app.collection_pending.at(collection_id(1)).as_object();
    EXPECT_EQ(json::get_string(updated, "source"), "excel");
    // The payload holds the id and the changed group only. The sheet changed just the SEO title,
    // yet the stored description of 100 letters goes along, because seo is sent as a whole.
    EXPECT_EQ(line(updated.at("payload")),
              R"({"id": "gid://shopify/Collection/1", "seo": {"title": "Kalıcı oje renkleri ve modelleri burada", "description": ")" +
                  std::string(100, 'm') + R"("}})");
    EXPECT_EQ(cell(app, collection_id(1), CollectionListModel::STATUS), ui_text("● Değiştirildi"));
    EXPECT_EQ(app.apply_collection_pending_btn->text().toStdString(), ui_text("DEĞİŞİKLİKLERİ SHOPIFY'A UYGULA") + " (2)");
}

TEST_F(WorkbookCommandsTest, AScreenChangeAsksWhetherTheWorkbookWins) {
    export_all(file("c.xlsx"));
    run_python(EDIT_TWO_ROWS, {file("c.xlsx").string()});
    select_row(app, collection_id(1));
    editor_of(app).title_entry->setText("Ekranda değişti");
    // Leaving the row stages what was typed in the form, so collection 1 is pending before the
    // workbook is loaded.
    select_row(app, collection_id(2));
    ASSERT_EQ(app.collection_pending.size(), 1u);
    // Only collection 1 is both pending and changed in the sheet, so the count is 1. A no drops
    // the whole load, with the rows that have no conflict too.
    boxes.answer(MessageBoxAnswer::no);
    load(file("c.xlsx"));
    EXPECT_EQ(boxes.boxes().back().message, ui_text("runtime.collection_excel_conflicts", {{"count", "1"}}));
    EXPECT_FALSE(preview());
    EXPECT_TRUE(app.excel_plan.empty());
    EXPECT_EQ(json::get_string(app.collection_pending.at(collection_id(1)).as_object(), "source"), "screen");
}

TEST_F(WorkbookCommandsTest, ARefusedRowEndsTheLoadWithNothingStaged) {
    export_all(file("bad.xlsx"));
    run_python(R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb[wb.sheetnames[0]]
ws.cell(row=2, column=2).value = "Belki"
wb.save(sys.argv[1])
)py",
               {file("bad.xlsx").string()});
    // A plan left from before, so that the check below proves that a failed load empties the plan
    // and does not merely add nothing.
    app.excel_plan.push_back(json::object{{"id", "earlier"}});
    load(file("bad.xlsx"));
    EXPECT_EQ(boxes.boxes().back().title, ui_text("Excel yükleme hatası"));
    EXPECT_NE(boxes.boxes().back().message.find(ui_text("{name}: Tip yalnız OTOMATİK veya MANUEL olabilir.", {{"name", "Base Coat"}})),
              std::string::npos);
    EXPECT_TRUE(app.excel_plan.empty());
    EXPECT_TRUE(app.collection_pending.empty());

    // A file that cannot be opened as a workbook ends in the same error box, and the busy window
    // must be closed after it as well.
    write_bytes(file("broken.xlsx"), "not a workbook");
    load(file("broken.xlsx"));
    EXPECT_EQ(boxes.boxes().back().title, ui_text("Excel yükleme hatası"));
    EXPECT_FALSE(app._busy_operation_control && !app._busy_operation_control->closed);
}


// Sets error values in cells, by collection number, column and code; the
// product count of every row and the rules of the manual collection 3 hold
// one in each workbook, and collection 1 has a new SEO title. (The workbook
// is read with formulas as their text: an error reaches it as a value, such
// as one pasted from another sheet.)
const char* const PASTE_ERRORS = R"py(
import sys, openpyxl
path, cells = sys.argv[1], sys.argv[2:]
wb = openpyxl.load_workbook(path)
ws = wb[wb.sheetnames[0]]
rows = {ws.cell(row=r, column=1).value: r for r in range(2, ws.max_row + 1)}
for r in rows.values():
    ws.cell(row=r, column=3).value = "#N/A"
ws.cell(row=rows["gid://shopify/Collection/3"], column=11).value = "#REF!"
ws.cell(row=rows["gid://shopify/Collection/1"], column=6).value = "Kalıcı oje renkleri ve modelleri burada"
for entry in cells:
    n, column, code = entry.split(":")
    ws.cell(row=rows["gid://shopify/Collection/" + n], column=int(column)).value = code
wb.save(path)
)py";

TEST_F(WorkbookCommandsTest, AFormulaErrorInACellThatIsReadEndsTheLoadWithNothingStaged) {
    // The expected messages are written out in English, so the language is fixed for the whole
    // test.
    const ScopedUiLanguage english("en");
    export_all(file("plain.xlsx"));
    // Sheet rows are read back from the export, as the messages name them. The copies made below
    // keep the same rows.
    std::map<std::string, int> row_of;
    for (const auto& row : read_collection_xlsx(file("plain.xlsx"))) row_of[row_text(row, "Collection ID")] = row.sheet_row;
    const auto message = [&](int n, const char* column, const char* code) {
        return "Sheet Collections, row " + std::to_string(row_of.at(collection_id(n))) + ": The " + column +
               " cell holds a formula error: " + code;
    };
    struct Case {
        const char* cell;
        std::string message;
    };
    // Each cell reads number:column:code, so "1:6:#NAME?" puts #NAME? into column 6 of collection
    // 1. The script applies these entries last, so this one replaces the new SEO title it has just
    // set.
    const Case cases[] = {
        {"1:6:#NAME?", message(1, "SEO Title", "#NAME?")},
        {"2:11:#REF!", message(2, "Conditions", "#REF!")},  // the rules of an automated collection
        {"3:2:#DIV/0!", message(3, "Type", "#DIV/0!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // Each case starts from the unedited export, otherwise the errors of earlier cases would
        // pile up in the file.
        std::filesystem::copy_file(file("plain.xlsx"), file("bad.xlsx"), std::filesystem::copy_options::overwrite_existing);
        run_python(PASTE_ERRORS, {file("bad.xlsx").string(), c.cell});
        app.excel_plan.push_back(json::object{{"id", "earlier"}});
        load(file("bad.xlsx"));
        EXPECT_EQ(boxes.boxes().back().title, ui_text("Excel yükleme hatası"));
        // The whole message is compared, so it must name this cell and not the #N/A that the
        // script puts into every product count.
        EXPECT_EQ(boxes.boxes().back().message, c.message);
        EXPECT_FALSE(preview());
        EXPECT_TRUE(app.excel_plan.empty());
        EXPECT_TRUE(app.collection_pending.empty());
    }

    // Without extra cells, the errors left are in cells the review does not read, so the load
    // succeeds with the SEO title of collection 1 as its one change. This edits plain.xlsx itself
    // and so must come after the loop that copies it.
    run_python(PASTE_ERRORS, {file("plain.xlsx").string()});
    load(file("plain.xlsx"));
    ASSERT_TRUE(preview()) << boxes.boxes().back().message;
    ASSERT_EQ(app.excel_plan.size(), 1u);
    EXPECT_EQ(json::get_string(app.excel_plan[0].as_object(), "id"), collection_id(1));
}

}  // namespace
}  // namespace tessellor
