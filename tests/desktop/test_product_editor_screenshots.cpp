// Renders the Product Center with the product editor on each of its four
// pages, a product selected and its detail loaded from the fake service, to
// PNG files (build/screenshots/) so that they can be compared with their layout.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "desktop/products/editor/plan_preview_window.h"
#include "desktop/products/editor/product_editor_staging.h"
#include "tests/desktop/product_editor_support.h"
#include "tests/desktop/screenshot_support.h"

#include <QLineEdit>
#include <QTest>

namespace tessellor {
namespace {

using namespace testing;

// Builds a window on a fake shop with one rich product and saves pictures of each editor page, the
// loading footer and the plan preview in the given language. A pending plan is put in before the
// list is refreshed, and the pictures start only when the detail and category fields are on
// screen. The later steps overwrite status texts and entries by hand, so they must come after the
// plain page pictures. The suffix keeps the files of the two languages apart.
void shoot_in(const std::string& language, const std::string& suffix) {
    TempDataDir data;
    FakeBackendFixture backend;
    {
        // The inner block releases the lock before the window starts sending requests to the same
        // fake.
        auto guard = backend.fake.lock();
        FakeCatalog& catalog = backend.fake.catalog(FAKE_SHOP);
        add_editor_product(catalog, 1, {.variants = 4, .media = 3, .collections = 2});
        add_choice_collections(catalog, 4);
        catalog.collections.push_back(json::object{
            {"id", "gid://shopify/Collection/777"},
            {"title", "Yaz Fırsatları"},
            {"handle", "yaz"},
            {"ruleSet", json::object{{"appliedDisjunctively", false}, {"rules", json::array{}}}},
            {"products", json::array{editor_product_gid(1)}}});
        add_category_fields(catalog, EDITOR_CATEGORY_ID);
    }
    // Set before the window is built, so its widgets are created with texts in this language.
    i18n::configure(app_paths().LOCALES_DIR, language);
    EditorWindow w(backend, language);
    w.app->resize(1500, 940);
    w.app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.app.get()));
    json::object product = backend.fake.catalog(FAKE_SHOP).products[0].as_object();
    w.store({product});
    const std::string pid = editor_product_gid(1);
    // The second of the four variants; the plan gives it a price of its own beside the product's
    // new title.
    const std::string variant = editor_variant_gids(1, 4)[1];
    replace_in_pending(w.app->product_pending,
                       PendingPlan{{"id", pid},
                                   {"title", "Editor product 1"},
                                   {"payload", {{"id", pid}, {"title", "Pamuk Tişört"}}},
                                   {"diff", json::array{}},
                                   {"variant_updates",
                                    json::array{json::object{{"id", variant},
                                                             {"payload", {{"id", variant}, {"price", "24.90"}}},
                                                             {"diff", json::array{}}}}}});
    refresh_product_list(*w.app);
    ASSERT_TRUE(pump_until([&] { return !product_list_refreshing(*w.app); }, 10000));
    w.select(pid);
    // Cached answers alone are not enough: the tree must also show its two field rows, or the
    // catalog picture could be taken half filled.
    ASSERT_TRUE(pump_until([&] {
        return w.app->product_editor_cache.contains(pid) && w.app->product_category_field_cache.size() == 1 &&
               w.app->product_editor->product_category_fields_tree->topLevelItemCount() == 2;
    }, 10000));
    pump();
    for (const char* page : PRODUCT_EDITOR_PAGE_KEYS) {
        _show_product_editor_page_for_app(*w.app, page);
        pump();
        // A short real wait lets layout and painting finish after the page switch.
        QTest::qWait(50);
        save_screenshot(w.app.get(), std::string("product_editor_") + page + suffix);
    }

    // The footer while the detail loads (its longest note beside the buttons).
    _show_product_editor_page_for_app(*w.app, "product");
    // Set by hand, since the real load is already over and its note would be gone.
    w.app->product_detail_status_var.set(ui_text("Varyantlar ve koleksiyonlar Shopify'dan yükleniyor…"));
    w.app->product_editor_status_var.set(ui_text("✓ Ürün değişikliği hazır"));
    pump();
    QTest::qWait(50);
    save_screenshot(w.app.get(), "product_editor_loading" + suffix);

    // The preview of the editor plan.
    w.editor().vendor_entry->setText("Ege Tekstil");
    w.editor().title_entry->setText("Pamuk Tişört • Yeni");
    preview_current_product_changes(*w.app);
    PlanPreviewWindow* preview = nullptr;
    // The preview call hands back no pointer, so the window is looked up among the top-level
    // widgets; hidden ones are skipped.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* window = dynamic_cast<PlanPreviewWindow*>(top); window && window->isVisible()) preview = window;
    }
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    // One row each for the two fields edited above, vendor and title.
    EXPECT_EQ(preview->change_list->topLevelItemCount(), 2);
    pump();
    save_screenshot(preview, "product_editor_preview" + suffix);
    preview->close();
}

TEST(ProductEditorScreenshots, TheFourPagesInTurkishAndEnglish) {
    // A failed ASSERT leaves only shoot_in, so the English pictures are still attempted after a
    // failure in Turkish.
    shoot_in("tr", "");
    shoot_in("en", "_en");
    // The language is global to the process, so later tests would otherwise start in English.
    i18n::configure(app_paths().LOCALES_DIR, "tr");
}

}  // namespace
}  // namespace tessellor
