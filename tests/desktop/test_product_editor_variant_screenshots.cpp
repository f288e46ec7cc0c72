// Renders the editor's variant page (a product with two options, a staged
// variant) and the image dialog of the variant editor to PNG files
// (build/screenshots/), in Turkish and English, and checks that every
// heading of the variant list shows whole at that size.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "desktop/products/editor/choice_dialog.h"
#include "tests/desktop/product_editor_support.h"
#include "tests/desktop/screenshot_support.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tessellor {
namespace {

using namespace testing;

// Two options per variant, barcodes and compare-at prices on some of them.
void give_two_options(json::object& product) {
    const char* colours[] = {"Kırmızı", "Lacivert", "Çimen Yeşili"};
    int position = 0;
    for (auto& node : product["variants"].as_array()) {
        json::object& v = node.as_object();
        const std::string size = json::get_string(v, "title");
        const std::string colour = colours[position % 3];
        v["title"] = size + " / " + colour;
        v["selectedOptions"] = json::array{json::object{{"name", "Beden"}, {"value", size}},
                                           json::object{{"name", "Renk"}, {"value", colour}}};
        if (position % 2 == 0) {
            v["barcode"] = "869000000000" + std::to_string(position);
            v["compareAtPrice"] = "24.90";
        }
        ++position;
    }
}

void shoot_in(const std::string& language, const std::string& suffix) {
    TempDataDir data;
    FakeBackendFixture backend;
    {
        auto guard = backend.fake.lock();
        FakeCatalog& catalog = backend.fake.catalog(FAKE_SHOP);
        add_editor_product(catalog, 1, {.variants = 4, .media = 4, .collections = 1});
        give_two_options(catalog.products[0].as_object());
        add_category_fields(catalog, EDITOR_CATEGORY_ID);
    }
    i18n::configure(app_paths().LOCALES_DIR, language);
    EditorWindow w(backend, language);
    w.app->resize(1500, 940);
    w.app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.app.get()));
    const std::string pid = editor_product_gid(1);
    w.store({backend.fake.catalog(FAKE_SHOP).products[0].as_object()});
    w.select(pid);
    ASSERT_TRUE(pump_until([&] { return w.app->product_editor_cache.contains(pid) && w.app->product_variants_pid == pid; },
                           10000));
    _show_product_editor_page_for_app(*w.app, "variants");
    pump();

    // The second variant staged with a new price; the first shown.
    QTreeWidget* tree = w.editor().product_variant_tree;
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    tree->setCurrentItem(tree->topLevelItem(1));
    w.editor().variant_price_entry->setText("21.50");
    QTest::mouseClick(w.editor().stage_variant_btn, Qt::LeftButton);
    tree->setCurrentItem(tree->topLevelItem(0));
    ASSERT_EQ(w.editor().product_variant_option_entries.size(), 2u);
    pump();
    QTest::qWait(50);

    QHeaderView* header = tree->header();
    for (int c = 0; c < header->count(); ++c) {
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
            << language << ": heading cut: " << ss(tree->headerItem()->text(c));
    }
    save_screenshot(w.app.get(), "product_editor_variants_two_options" + suffix);

    // The image dialog, filtered to one image.
    bool shot = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<ChoiceDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->choice_list->count(), 4);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(50);
        save_screenshot(dialog, "product_editor_variant_image_dialog" + suffix);
        shot = true;
        dialog->reject();
    });
    QTest::mouseClick(w.editor().attach_media_btn, Qt::LeftButton);
    EXPECT_TRUE(shot);
}

TEST(ProductEditorVariantScreenshots, TheVariantPageAndImageDialogInTurkishAndEnglish) {
    shoot_in("tr", "");
    shoot_in("en", "_en");
    i18n::configure(app_paths().LOCALES_DIR, "tr");
}

}  // namespace
}  // namespace tessellor
