// The Media Center's image workbook against the fake service: the export of
// the ticked images (plain and suggested), the load with its preview, the
// row editor, skipping, staging merged into the editor's change, the apply
// run of the staged change through the page, and the failures a load or a
// skip can meet (a formula error in a cell the review reads among them).
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/media_workbook.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/pending/pending_map.h"
#include "desktop/changes/pending_model.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/media/media_excel_preview.h"
#include "desktop/media/media_workbook.h"
#include "desktop/shell/page_scaffolding.h"
#include "desktop/store/catalog_cache.h"
#include "tests/desktop/media_center_support.h"
#include "tests/desktop/screenshot_support.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/xlsx_fixtures.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeView>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

std::string image_id(int product, int m = 0) {
    return "gid://shopify/MediaImage/" + std::to_string(31000000000LL + product * 10 + m);
}

// Sets cells of the image workbook's rows by Media ID: {id: {column: value}}.
const char* const EDIT_ROWS = R"py(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb[wb.sheetnames[0]]
rows = {ws.cell(row=r, column=1).value: r for r in range(2, ws.max_row + 1)}
for mid, cells in json.loads(sys.argv[2]).items():
    for column, value in cells.items():
        ws.cell(row=rows[mid], column=int(column)).value = value
wb.save(sys.argv[1])
)py";

class MediaWorkbookTest : public testing::MediaCenterFixture {
protected:
    MediaWorkbookTest() {
        connect(app);
        app._select_nav(sidebar_id_for_page(3));
        EXPECT_TRUE(sync());
        testing::pump();
    }

    std::filesystem::path file(const std::string& name) const { return dir.path() / name; }
    std::string stored(const std::string& id, const char* field) { return json::get_string(*app.media_by_id.at(id), field); }

    // Runs a workbook command that asks for a file, and waits for its end.
    void run_with_file(const std::filesystem::path& path, void (*command)(ManagerApp&)) {
        const std::size_t before = boxes.boxes().size();
        dialogs.answers.push_back(path.string());
        command(app);
        ASSERT_TRUE(testing::pump_until(
            [&] { return !_busy_operation_running_for_app(app) && (boxes.boxes().size() > before || preview()); },
            30000));
        testing::pump();
    }
    void edit(const std::filesystem::path& path, const std::string& cells_json) {
        testing::run_python(EDIT_ROWS, {path.string(), cells_json});
    }
    MediaExcelPreview* preview() { return qobject_cast<MediaExcelPreview*>(app.media_excel_preview.data()); }
    std::string last_message() { return boxes.boxes().empty() ? std::string() : boxes.boxes().back().message; }

    testing::TempDir dir;
    testing::BoxRecorder boxes;
    testing::DialogScript dialogs;
};

TEST_F(MediaWorkbookTest, ExportLoadEditSkipStageAndApply) {
    // Nothing ticked: the warning, no dialog.
    page().export_button->click();
    EXPECT_EQ(last_message(), ui_text("Excel'e aktarılacak görselleri ilk sütundaki 'Seç' kutusundan işaretleyin. "
                                      "Filtredeki tüm satırlar gerekiyorsa 'Görünenleri Seç' kullanın."));
    EXPECT_TRUE(dialogs.asked.empty());

    const std::vector<std::string> ticked = {image_id(1), image_id(2), image_id(3, 1)};
    page().model->tick_ids(ticked);
    // A staged change is not what the export writes.
    PendingPlan staged = json::object{
        {"id", image_id(2)},
        {"title", "Görsel"},
        {"payload", json::object{{"id", image_id(2)}, {"filename", "editorde.jpg"}}},
        {"diff", json::array{make_diff_entry("Dosya Adı", stored(image_id(2), "filename"), "editorde.jpg", merge_key::IMAGE_FILENAME)}}};
    ASSERT_TRUE(_stage_replaced_plan_for_app(app, "media", staged));

    dialogs.answers.push_back(file("g.xlsx").string());
    page().export_button->click();
    ASSERT_TRUE(testing::pump_until([&] { return !_busy_operation_running_for_app(app) && boxes.boxes().size() >= 2; },
                                    30000));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(last_message(), ui_text("runtime.export_selected_images", {{"count", "3"}, {"path", file("g.xlsx").string()}}));
    const auto rows = read_media_xlsx(file("g.xlsx"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(xlsx::cell_text(rows[1]["Dosya Adı"]), stored(image_id(2), "filename"));

    // Unedited: nothing to preview.
    run_with_file(file("g.xlsx"), load_media_excel_changes);
    EXPECT_EQ(preview(), nullptr);
    EXPECT_EQ(last_message(), ui_text("excel.preview.no_changes"));

    // Three edited rows: image 1's ALT, image 2's ALT (its staged name stays) and image 3's name.
    edit(file("g.xlsx"), R"({")" + image_id(1) + R"(": {"5": "Birinci ALT"}, ")" + image_id(2) +
                             R"(": {"5": "İkinci ALT"}, ")" + image_id(3, 1) + R"(": {"4": "ucuncu-ad.jpg"}})");
    run_with_file(file("g.xlsx"), load_media_excel_changes);
    ASSERT_NE(preview(), nullptr);
    EXPECT_EQ(preview()->shown_indices().size(), 3u);
    EXPECT_EQ(app.media_excel_plan.size(), 3u);
    EXPECT_EQ(preview()->summary_label->text().toStdString(),
              ui_text("excel.preview.media_summary", {{"count", "3"}, {"fields", "3"}}));
    EXPECT_EQ(preview()->table->model()->index(0, 1).data().toString().toStdString(), ui_text("ALT Metni"));

    // The row editor: a reference column says so; a wrong extension is refused and the editor stays.
    preview()->select_index(2);
    MediaRowEditor* editor = _edit_media_preview_row(app, preview()->selected_index(), preview());
    ASSERT_NE(editor, nullptr);
    editor->edit_cell(0);
    EXPECT_EQ(boxes.boxes().back().message, ui_text("excel.preview.readonly_field", {{"field", ui_text("Media ID")}}));
    dialogs.answers.push_back(std::string("ucuncu-ad.png"));
    editor->edit_cell(3);
    EXPECT_FALSE(editor->save());
    EXPECT_EQ(boxes.boxes().back().title, ui_text("Düzenleme"));
    // Back to the stored name: the row leaves the reopened preview.
    dialogs.answers.push_back(stored(image_id(3, 1), "filename"));
    editor->edit_cell(3);
    ASSERT_TRUE(editor->save());
    testing::pump();
    ASSERT_NE(preview(), nullptr);
    EXPECT_EQ(preview()->shown_indices().size(), 2u);
    EXPECT_EQ(app.media_excel_plan.size(), 2u);

    // Skip image 1's row.
    preview()->select_index(0);
    preview()->skip_selected();
    testing::pump();
    ASSERT_NE(preview(), nullptr);
    ASSERT_EQ(app.media_excel_plan.size(), 1u);
    EXPECT_EQ(json::get_string(app.media_excel_plan[0].as_object(), "id"), image_id(2));

    // Staging merges: image 2 keeps its staged name and gets the ALT text.
    preview()->stage_btn->click();
    ASSERT_TRUE(settle());
    testing::pump();
    EXPECT_EQ(preview(), nullptr);
    EXPECT_EQ(last_message(), ui_text("runtime.media_excel_prepared", {{"count", "1"}}));
    const PendingPlan* plan = find_pending_plan(app.media_pending, image_id(2));
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(json::dump_line(json::get_object(*plan, "payload")),
              R"({"id": ")" + image_id(2) + R"(", "filename": "editorde.jpg", "alt": "İkinci ALT"})");
    EXPECT_TRUE(row(image_id(2)).pending);
    EXPECT_EQ(row(image_id(2)).alt, "İkinci ALT");
    EXPECT_EQ(app.media_excel_plan.size(), 1u) << "staging keeps the plan";

    // The page's apply button writes it; the images are read back.
    app.apply_media_pending_btn->click();
    ASSERT_TRUE(testing::pump_until([&] { return app.media_pending.empty() && !_busy_operation_running_for_app(app); },
                                    30000));
    ASSERT_TRUE(testing::pump_until([&] { return stored(image_id(2), "alt") == "İkinci ALT"; }, 30000));
    ASSERT_TRUE(settle());
    {
        auto guard = backend.fake.lock();
        const json::object* written = backend.fake.catalog(testing::FAKE_SHOP).find_image(image_id(2));
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(json::get_string(*written, "filename"), "editorde.jpg");
    }
    EXPECT_TRUE(app.media_excel_plan.empty());
    EXPECT_TRUE(app.media_excel_review.empty());
}

TEST_F(MediaWorkbookTest, TheSuggestedExportLoadsBack) {
    page().model->tick_ids({image_id(0), image_id(0, 1)});
    dialogs.answers.push_back(file("s.xlsx").string());
    page().suggested_export_button->click();
    ASSERT_TRUE(testing::pump_until([&] { return !_busy_operation_running_for_app(app) && !boxes.boxes().empty(); },
                                    30000));
    EXPECT_EQ(last_message(), ui_text("runtime.suggested_images_exported", {{"count", "2"}, {"path", file("s.xlsx").string()}}));
    const auto rows = read_media_xlsx(file("s.xlsx"));
    ASSERT_EQ(rows.size(), 2u);
    run_with_file(file("s.xlsx"), load_media_excel_changes);
    // Whatever was proposed loads without a refusal: a preview or the no-change box.
    EXPECT_NE(boxes.boxes().back().kind, MessageBoxKind::error) << last_message();
}

TEST_F(MediaWorkbookTest, ARefusedRowStopsTheLoadAndAFailedRebuildAfterASkipIsShown) {
    page().model->tick_ids({image_id(1), image_id(2)});
    dialogs.answers.push_back(file("r.xlsx").string());
    page().export_button->click();
    ASSERT_TRUE(testing::pump_until([&] { return !_busy_operation_running_for_app(app) && !boxes.boxes().empty(); },
                                    30000));
    edit(file("r.xlsx"), R"({")" + image_id(1) + R"(": {"5": "Bir"}, ")" + image_id(2) + R"(": {"4": "iki.png"}})");
    const json::array earlier = json::array{json::object{{"id", "önceki"}}};
    app.media_excel_review = earlier;
    run_with_file(file("r.xlsx"), load_media_excel_changes);
    EXPECT_EQ(boxes.boxes().back().kind, MessageBoxKind::error);
    EXPECT_NE(last_message().find("iki.png"), std::string::npos) << last_message();
    EXPECT_EQ(app.media_excel_review, earlier) << "a refused load keeps the earlier review";

    edit(file("r.xlsx"), R"({")" + image_id(2) + R"(": {"4": ")" + stored(image_id(2), "filename") + R"(", "5": "İki"}})");
    run_with_file(file("r.xlsx"), load_media_excel_changes);
    ASSERT_NE(preview(), nullptr);
    ASSERT_EQ(app.media_excel_plan.size(), 2u);

    // Image 2 stops being ready while the preview is open; skipping image 1's row
    // rebuilds the plan, which refuses image 2's row: the error is shown.
    json::object changed = *app.media_by_id.at(image_id(2));
    changed["fileStatus"] = "PROCESSING";
    RecordList images = app.media_items;
    for (auto& r : images) {
        if (json::get_string(*r, "id") == image_id(2)) r = std::make_shared<const json::object>(changed);
    }
    install_catalog_list(app.media_items, app.media_by_id, images, index_records_by_id(images));
    preview()->select_index(0);
    const std::size_t before = boxes.boxes().size();
    preview()->skip_selected();
    testing::pump();
    ASSERT_GT(boxes.boxes().size(), before);
    EXPECT_EQ(boxes.boxes()[before].kind, MessageBoxKind::error);
    EXPECT_EQ(boxes.boxes()[before].title, ui_text("Görsel Excel"));
    ASSERT_EQ(app.media_excel_plan.size(), 1u) << "the plan keeps what it had, without the skipped row";
    EXPECT_EQ(json::get_string(app.media_excel_plan[0].as_object(), "id"), image_id(2));

    // Skipping the last row closes the preview with its message.
    ASSERT_NE(preview(), nullptr);
    preview()->select_index(preview()->shown_indices().front());
    preview()->skip_selected();
    testing::pump();
    EXPECT_EQ(preview(), nullptr);
    EXPECT_EQ(last_message(), ui_text("excel.preview.none_left"));
}

// Formulas the spreadsheet program could not calculate, as LibreOffice
// stores them ("#NAME?" for "=kötü()", "#DIV/0!" for "=1/0"): in the file
// name or the ALT text they stop the load with the sheet, row and column
// named; in the product, address and hidden file-status columns, which the
// review never reads, they change nothing.
TEST_F(MediaWorkbookTest, AFormulaErrorInAReadCellStopsTheLoadWithNothingStaged) {
    const testing::ScopedUiLanguage english("en");
    page().model->tick_ids({image_id(1), image_id(2)});
    std::vector<std::filesystem::path> edited;
    for (const char* name : {"harmless.xlsx", "alt.xlsx", "name.xlsx"}) {
        edited.push_back(file(name));
        dialogs.answers.push_back(edited.back().string());
        const std::size_t before = boxes.boxes().size();
        page().export_button->click();
        ASSERT_TRUE(testing::pump_until(
            [&] { return !_busy_operation_running_for_app(app) && boxes.boxes().size() > before; }, 30000));
    }
    int row_of_2 = 0;
    for (const auto& row : read_media_xlsx(edited[0])) {
        if (xlsx::cell_text(row["Media ID"]) == image_id(2)) row_of_2 = row.sheet_row;
    }
    ASSERT_GT(row_of_2, 1);
    // {id: {column: value}}: image 1 gets a new ALT text in every workbook.
    const auto cells = [](const std::string& second) {
        const std::string unread = R"j("3": "=kötü()", "6": "=1/0", "7": "=1/0")j";
        return "{\"" + image_id(1) + "\": {\"5\": \"Yeni ALT metni\", " + unread + "}, \"" + image_id(2) +
               "\": {" + (second.empty() ? unread : second) + "}}";
    };
    edit(edited[0], cells(""));
    edit(edited[1], cells(R"j("5": "=kötü()")j"));
    edit(edited[2], cells(R"j("4": "=1/0")j"));
    const std::filesystem::path lo = dir.path() / "lo";
    testing::libreoffice_resave(edited, lo);

    const std::string row = std::to_string(row_of_2);
    const std::pair<const char*, std::string> refused[] = {
        {"alt.xlsx", "Sheet Images, row " + row + ": The ALT Text cell holds a formula error: #NAME?"},
        {"name.xlsx", "Sheet Images, row " + row + ": The File Name cell holds a formula error: #DIV/0!"},
    };
    const json::array earlier = json::array{json::object{{"id", "önceki"}}};
    for (const auto& [name, message] : refused) {
        SCOPED_TRACE(name);
        app.media_excel_review = earlier;
        run_with_file(lo / name, load_media_excel_changes);
        EXPECT_EQ(boxes.boxes().back().kind, MessageBoxKind::error);
        EXPECT_EQ(last_message(), message);
        EXPECT_EQ(preview(), nullptr);
        EXPECT_EQ(app.media_excel_review, earlier) << "a refused load keeps the earlier review";
        EXPECT_TRUE(app.media_pending.empty());
    }

    run_with_file(lo / "harmless.xlsx", load_media_excel_changes);
    ASSERT_NE(preview(), nullptr);
    ASSERT_EQ(app.media_excel_plan.size(), 1u);
    EXPECT_EQ(json::get_string(app.media_excel_plan[0].as_object(), "id"), image_id(1));
}

TEST_F(MediaWorkbookTest, Screenshot) {
    page().model->tick_ids({image_id(1)});
    dialogs.answers.push_back(file("p.xlsx").string());
    page().export_button->click();
    ASSERT_TRUE(testing::pump_until([&] { return !_busy_operation_running_for_app(app) && !boxes.boxes().empty(); },
                                    30000));
    edit(file("p.xlsx"), R"({")" + image_id(1) + R"(": {"4": "yeni-gorsel-adi.jpg", "5": "Yeni ALT metni"}})");
    run_with_file(file("p.xlsx"), load_media_excel_changes);
    ASSERT_NE(preview(), nullptr);
    testing::save_screenshot(preview(), "media_excel_preview");
}

// The preview and its row editor in both languages, for a look at clipped or
// untranslated texts.
TEST_F(MediaWorkbookTest, ScreenshotsInTurkishAndEnglish) {
    page().model->tick_ids({image_id(1), image_id(2)});
    dialogs.answers.push_back(file("s.xlsx").string());
    page().export_button->click();
    ASSERT_TRUE(testing::pump_until([&] { return !_busy_operation_running_for_app(app) && !boxes.boxes().empty(); },
                                    30000));
    edit(file("s.xlsx"), R"({")" + image_id(1) + R"(": {"4": "yeni-gorsel-adi.jpg", "5": "Yeni ALT metni"}, ")" +
                             image_id(2) + R"(": {"5": "İkinci görselin daha uzun ALT metni"}})");
    for (const char* language : {"tr", "en"}) {
        SCOPED_TRACE(language);
        const testing::ScopedUiLanguage scoped(language);
        run_with_file(file("s.xlsx"), load_media_excel_changes);
        ASSERT_NE(preview(), nullptr);
        ASSERT_EQ(preview()->shown_indices().size(), 2u);
        const std::string suffix = std::string("_") + language;
        testing::save_screenshot(preview(), "media_excel_preview" + suffix);
        MediaRowEditor* editor = _edit_media_preview_row(app, preview()->shown_indices().front(), preview());
        ASSERT_NE(editor, nullptr);
        testing::pump();
        testing::save_screenshot(editor, "media_row_editor" + suffix);
        editor->close();
        preview()->close();
        testing::pump();
    }
}

}  // namespace
}  // namespace tessellor
