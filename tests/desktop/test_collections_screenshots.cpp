// Renders the collections centre, its editor and quick add to PNG files
// (build/screenshots/) so that they can be compared with their layouts.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/collections/collection_workbook_review.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/collections/collection_excel_preview.h"
#include "desktop/collections/quick_add_dialog.h"
#include "tests/desktop/collections_test_support.h"
#include "tests/desktop/screenshot_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

// Takes one window per language through a chain of states and saves a picture of each, without
// comparing the pictures itself. The sample records put different cases side by side: manual
// collections, an automated one with two rules, one with an empty rule list, and a sparse one
// without SEO texts or image. shoot_in installs them, and its steps build on each other, so their
// order matters: the staged edit and the tick show in the page picture, and the workbook plan is
// made against the same stored collections.
std::vector<json::object> sample_collections() {
    using namespace testing;
    auto sparse = full_collection(14, "Yeni Sezon");
    sparse["seo"] = json::object{{"title", nullptr}, {"description", nullptr}};
    sparse["image"] = nullptr;
    sparse["descriptionHtml"] = "<p>Kısa.</p>";
    return {
        full_collection(11, "Kalıcı Ojeler"),
        with_rules(full_collection(12, "İndirimli Ürünler"), {tag_rule("indirim"), tag_rule("kampanya")}, true),
        with_rules(full_collection(13, "Base Coat"), {}),
        sparse,
        full_collection(15, "Oje Setleri"),
    };
}

// The data directory is made before the profile is saved, and the language is set before the
// window is built with its texts. A failed assertion ends only this call, so the other language is
// still rendered.
void shoot_in(const std::string& language, const std::string& suffix) {
    testing::TempDataDir data;
    i18n::configure(app_paths().LOCALES_DIR, language);
    save_store_profile(json::object{{"language", language}});
    ManagerApp app;
    testing::verify_tenant(app, "demo-store.myshopify.com");
    app.rule_schema = testing::sample_rule_schema();
    app.show();
    // A window that has not been exposed yet may not be drawn, and its picture would be empty.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    app._select_nav(3);
    testing::install_collections(app, sample_collections());
    testing::select_row(app, testing::collection_id(12));
    auto& editor = testing::editor_of(app);
    // Staged so that the page picture contains a changed row and a pending count.
    editor.title_entry->setText("İndirimli Ürünler 2025");
    ASSERT_TRUE(_stage_current_collection_changes(app, true));
    toggle_collection_filters(app);
    testing::page_of(app).model->set_ticked(testing::collection_id(11), true);
    testing::pump();
    testing::save_screenshot(&app, "collections_page" + suffix);

    testing::select_row(app, testing::collection_id(14));
    editor.advanced_check->setChecked(true);
    testing::pump();
    // Takes the widget inside the scrolling area, so the picture also holds the parts of the form
    // below the visible edge.
    testing::save_screenshot(testing::page_of(app).detail_canvas->widget(), "collections_editor" + suffix);

    QuickAddDialog* dialog = open_quick_add_dialog(app);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->name_entry->setText("Kalıcı Ojeler");
    testing::save_screenshot_over(&app, dialog, "collections_quick_add_manual" + suffix);
    dialog->type_combo->setCurrentIndex(1);
    // setCurrentIndex emits no activated signal, so the handler is called directly to switch the
    // dialog to its automated form.
    dialog->on_type_changed();
    dialog->value_entry->setText("oje");
    testing::pump();
    testing::save_screenshot(dialog, "collections_quick_add_automated" + suffix);
    dialog->close();

    // The workbook preview and its row editor.
    const auto row = [](json::object cells) { return cells; };
    app.excel_plan = {};
    // The plan is made from rows in memory, with no workbook file. The first row has an id and is
    // compared with stored collection 11; the other two have none and stand for new collections,
    // one automated and one manual.
    for (const json::object& cells : {
             row({{"Collection ID", testing::collection_id(11)}, {"Tip", ui_text("MANUEL")}, {"Koleksiyon Adı", "Kalıcı Ojeler 2025"},
                  {"Koleksiyon Açıklaması", std::string(120, 'a')}, {"SEO Başlığı", std::string(30, 's')},
                  {"SEO Meta Açıklaması", std::string(100, 'm')}, {"URL Tanıtıcısı", "koleksiyon-11"},
                  {"Koleksiyon Görsel URL", ""}}),
             row({{"Tip", ui_text("OTOMATİK")}, {"Koleksiyon Adı", "Oje Setleri"}, {"Koşullar", "Etiket = set\nBaşlık içerir Oje"},
                  {"Eşleşme", ui_text("TÜMÜ")}}),
             row({{"Tip", ui_text("MANUEL")}, {"Koleksiyon Adı", "Base Coat"}}),
         }) {
        // A row that yields no plan item is left out, so plan positions follow the kept rows only.
        if (auto item = _excel_row_to_plan(cells, {}, app.collection_by_id)) app.excel_plan.push_back(std::move(*item));
    }
    CollectionExcelPreview* preview = _show_excel_preview(app);
    ASSERT_TRUE(preview);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    testing::save_screenshot(preview, "collections_excel_preview" + suffix);
    CollectionRowEditor* row_editor = _edit_excel_preview_field(app, 0, preview);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(row_editor));
    testing::save_screenshot(row_editor, "collections_excel_row_editor" + suffix);
    row_editor->close();
    preview->close();
}

TEST(CollectionsScreenshots, PageEditorAndQuickAddInTurkishAndEnglish) {
    // Turkish takes the plain file names; the suffix keeps the English pictures from overwriting
    // them.
    shoot_in("tr", "");
    shoot_in("en", "_en");
}

}  // namespace
}  // namespace tessellor
