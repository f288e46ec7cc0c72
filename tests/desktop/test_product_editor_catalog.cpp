// The editor page "catalog": the category chosen through the chooser, the
// manual collections added and removed, and an automatic collection opened
// in the collections centre.
#include "catalog_core/base/store_profile.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/product_editor/editor_detail.h"
#include "desktop/collections/collections_page.h"
#include "desktop/products/category_chooser.h"
#include "desktop/products/category_list_model.h"
#include "catalog_core/pending/pending_map.h"
#include "desktop/products/editor/choice_dialog.h"
#include "tests/desktop/collections_test_support.h"
#include "tests/desktop/product_editor_support.h"
#include "tests/desktop/screenshot_support.h"
#include "tests/support/taxonomy_fixtures.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tessellor {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Exercises the catalog page of the product editor against a fake shop, from button clicks and
// commands down to the app's state and the requests sent. The fixture fills the fake, points the
// program at a temporary folder of locales and taxonomy files, and builds a window holding one
// product. Most tests first wait for that product's detail and category fields, then act. Dialogs
// are modal and block the code that opens them, so their handling must be queued before the click
// or call. Checks then compare the selected collection ids, the status texts and the log of reads.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new ShippedPacksEnvironment);

const std::string MUGS = "gid://shopify/TaxonomyCategory/hg-11-10-6";
const std::string MUGS_NAME = "Ev ve Bahçe > Mutfak ve Yemek > Sofra Gereçleri > Bardaklar > Kupalar";
const std::string CLOTHING = "gid://shopify/TaxonomyCategory/aa";
const std::string SMART = "gid://shopify/Collection/777";

// Runs fn on the next modal window that opens (a dialog of type D).
template <class D>
void on_next_dialog(std::function<void(D&)> fn) {
    // A zero timer fires on the next turn of the event loop, which is the dialog's own nested loop
    // once it is open. Arm it before the call that opens the dialog, because that call returns
    // only after the dialog closes. The function is moved into the lambda since the timer outlives
    // this call.
    QTimer::singleShot(0, [fn = std::move(fn)] {
        auto* dialog = dynamic_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        fn(*dialog);
    });
}

// Each test gets its own data folder, program folder, fake backend and window. The constructor
// only fills the fake catalog; SetUp switches the global paths and language, which TearDown must
// put back because they outlive the test.
class CatalogPageTest : public ::testing::Test {
protected:
    CatalogPageTest() {
        // The lock is held for the whole filling, so the fake cannot serve a half-built catalog.
        auto guard = backend.fake.lock();
        FakeCatalog& catalog = backend.fake.catalog(FAKE_SHOP);
        add_editor_product(catalog, 1, {.variants = 1, .media = 1, .collections = 1});
        add_choice_collections(catalog, 5);
        // A null rule set makes this a manual collection. It does not hold the product, so the add
        // dialog can offer it, and its accented title is the target of the filter check.
        catalog.collections.push_back(json::object{{"id", "gid://shopify/Collection/600"},
                                                   {"title", "Çay Bardağı Seti"},
                                                   {"handle", "cay"},
                                                   {"ruleSet", nullptr},
                                                   {"products", json::array{}}});
        // A rule set, even with no rules in it, makes the collection automatic. It already holds
        // product 1, so it belongs in the smart collections tree and not among the choices to add.
        catalog.collections.push_back(json::object{
            {"id", SMART},
            {"title", "Yaz Fırsatları"},
            {"handle", "yaz"},
            {"ruleSet", json::object{{"appliedDisjunctively", false}, {"rules", json::array{}}}},
            {"products", json::array{editor_product_gid(1)}}});
        // Fields exist for this category only, so a switch to the clothing category ends in the
        // placeholder row.
        add_category_fields(catalog, EDITOR_CATEGORY_ID);
        // Copied after the collections are in place; a test may alter this copy and store it again
        // without touching the fake.
        product = catalog.products[0].as_object();
    }

    // The order matters: the locales are copied first, then the program folder is switched, and
    // only then do the paths used below lead into the temporary copy. The caches are cleared after
    // the taxonomy files are written, so nothing read for an earlier test survives.
    void SetUp() override {
        fs::copy(built_locales, program.path() / "locales", fs::copy_options::recursive);
        set_program_dir_for_tests(program.path());
        for (const char* code : {"en", "tr"}) {
            write_taxonomy_file(app_paths().TAXONOMY_BUNDLE_DIR, code, taxonomy_search_fixture_text(code));
        }
        i18n::configure(app_paths().LOCALES_DIR, "tr");
        save_store_profile(json::object{{"language", "tr"}});
        clear_taxonomy_and_search_caches();
        w = std::make_unique<EditorWindow>(backend);
        w->store({product});
        // Requests made while the window was being set up must not count in a test's list of
        // reads.
        backend.fake.clear_log();
    }
    // The window goes first, while the paths and language it was built with still hold. The
    // language is then loaded from the built locales again, because the temporary folder is
    // deleted with the fixture.
    void TearDown() override {
        w.reset();
        clear_taxonomy_and_search_caches();
        set_program_dir_for_tests(executable_dir());
        i18n::configure(built_locales, "tr");
    }

    // Selects the product and waits for its detail and its category fields.
    void select_loaded() {
        w->select(pid);
        // The field cache starts empty in a new window, so one entry means the product's own
        // category has arrived. Waiting for both reads keeps late answers out of the steps that
        // follow.
        ASSERT_TRUE(pump_until([&] { return w->detail_ready() && w->app->product_category_field_cache.size() == 1; },
                               10000));
        pump();
    }

    // Reads the app's selected ids rather than the list widget, so the placeholder row never
    // counts as a collection.
    std::vector<std::string> selection() const {
        return {w->app->product_manual_collection_selected_ids.begin(), w->app->product_manual_collection_selected_ids.end()};
    }

    // Initialised before SetUp moves the program folder, so it keeps the real location for both
    // the copy and the restore.
    const fs::path built_locales = app_paths().LOCALES_DIR;
    TempDataDir data;
    TempDir program;
    FakeBackendFixture backend;
    json::object product;
    // Declared after the backend and the folders, so it would also be destroyed before them.
    std::unique_ptr<EditorWindow> w;
    const std::string pid = editor_product_gid(1);
    // The id of the one collection product 1 starts in: 9100000001 * 100 + 1 gives 910000000101.
    // It must match the id that the support code builds for that product's first collection.
    const std::string holding = "gid://shopify/Collection/" + std::to_string(9100000001LL * 100 + 1);
};

// Picks the first result of a query in the chooser.
void choose_in_chooser(const std::string& query, std::string* initial_query) {
    // Query and pointer are captured by value because the lambda runs after this function has
    // returned. The string behind the pointer must therefore live until the dialog has closed;
    // null means the caller does not need the initial text.
    on_next_dialog<CategoryChooserDialog>([query, initial_query](CategoryChooserDialog& d) {
        if (initial_query) *initial_query = ss(d.query_entry->text());
        ASSERT_TRUE(pump_until([&] { return d.taxonomy_ready(); }, 5000));
        // The dialog opens with a query of its own, whose rows could satisfy a plain row count.
        // Requiring a search started after this point ties the rows to the new text.
        const int before = d.searches_started();
        d.query_entry->setText(qs(query));
        ASSERT_TRUE(pump_until([&] { return d.searches_started() > before && d.result_model->rowCount() > 0; }, 5000));
        pump();
        d._choose();
    });
}

TEST_F(CatalogPageTest, ChoosingTheSameCategoryChangesOnlyTheNameAndAnotherOneReloadsItsFields) {
    // Same id as the taxonomy entry but an outdated full name, so choosing the category again can
    // change the name alone.
    product["category"] = json::object{{"id", MUGS}, {"name", "Kupalar"}, {"fullName", "Kupalar (eski ad)"}};
    w->store({product});
    select_loaded();
    // A marker edit: it must survive choosing the same category and be dropped when the category
    // changes.
    w->app->product_category_field_edits.put(pid, json::array{json::object{{"namespace", "shopify"}, {"key", "k"}}});
    backend.fake.clear_log();

    std::string initial;
    // Only queues the handling; the command on the next line opens the chooser and blocks until it
    // is done.
    choose_in_chooser("Kupalar", &initial);
    _choose_product_category_for_app(*w->app);
    EXPECT_EQ(initial, "Kupalar (eski ad)");
    EXPECT_EQ(ss(w->editor().category_entry->text()), MUGS_NAME);
    EXPECT_EQ(ss(w->editor().category_entry->toolTip()), MUGS_NAME);
    EXPECT_EQ(w->editor().values().category_id, MUGS);
    EXPECT_TRUE(w->app->product_category_field_edits.contains(pid));
    // Gives any wrongly queued request the chance to be sent before the log is checked.
    pump();
    EXPECT_TRUE(reads_sent(backend.fake).empty());

    choose_in_chooser("Giyim", nullptr);
    _choose_product_category_for_app(*w->app);
    EXPECT_EQ(w->editor().values().category_id, CLOTHING);
    EXPECT_FALSE(w->app->product_category_field_edits.contains(pid));
    EXPECT_EQ(w->app->product_detail_status_var.get(), "Kategori değişti • kategori alanları yeniden yükleniyor.");
    // The cache is keyed by category id, so this waits for the new category's answer while the old
    // entry may remain.
    ASSERT_TRUE(pump_until([&] { return w->app->product_category_field_cache.contains(CLOTHING); }, 10000));
    pump();
    EXPECT_EQ(tree_texts(w->editor().product_category_fields_tree),
              (std::vector<std::string>{"Bu kategori için seçilebilir ek bilgi yok."}));
    const auto reads = reads_sent(backend.fake);
    // The whole log since the clearing above: the first choice added nothing and the second one
    // exactly these two reads.
    EXPECT_EQ(reads, (std::vector<std::string>{"ManagerCategoryMetafieldDefinitions", "ManagerTaxonomyCategoryAttributes"}));
}

TEST_F(CatalogPageTest, AChosenCategoryIsStagedByTheEditorWithItsId) {
    select_loaded();
    choose_in_chooser("kupa", nullptr);
    _choose_product_category_for_app(*w->app);
    ASSERT_EQ(w->editor().values().category_id, MUGS);
    // Staging waits for the new category's fields, so the save acts on a fully loaded page.
    ASSERT_TRUE(pump_until([&] { return w->app->product_category_field_cache.contains(MUGS); }, 10000));
    pump();

    BoxRecorder boxes;
    QTest::mouseClick(w->editor().save_current_product_btn, Qt::LeftButton);
    // The streamed message is evaluated only when the check fails, so an empty list is not indexed
    // here.
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].message;
    const PendingPlan* staged = find_pending_plan(w->app->product_pending, pid);
    ASSERT_NE(staged, nullptr);
    // The payload carries the category id, while the diff below carries the readable name under
    // "new". The single diff entry also shows that loading the fields staged nothing else.
    EXPECT_EQ(json::get_string(json::get_object(*staged, "payload"), "category"), MUGS);
    const json::array& diff = json::get_array(*staged, "diff");
    ASSERT_EQ(diff.size(), 1u);
    EXPECT_EQ(json::get_string(diff[0].as_object(), "label"), "Shopify Kategorisi");
    EXPECT_EQ(json::get_string(diff[0].as_object(), "new"), MUGS_NAME);
}

TEST_F(CatalogPageTest, AddingBeforeTheChoicesAreReadSaysToWaitAndTheReadGoesOn) {
    // The choices the first row's read brought are forgotten, as before any read.
    w->app->product_collection_choices.set({});
    // Without resetting the flag, the page would treat the emptied list as already loaded.
    w->app->product_collection_choices_loaded = false;
    HeldReads held(backend.fake);
    held.hold("ManagerProductCollectionChoices");
    w->select(pid);
    // The hold is placed before the selection, so one waiting request proves that the choices read
    // has started and cannot finish before the click.
    ASSERT_TRUE(pump_until([&] { return held.waiting() == 1; }, 5000));
    BoxRecorder boxes;
    QTest::mouseClick(w->editor().add_collections_btn, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Koleksiyonlar");
    EXPECT_EQ(boxes.boxes()[0].message, "Koleksiyonlar yükleniyor. Birkaç saniye sonra tekrar deneyin.");
    // The product is still marked as loading, so the click neither cancelled the read nor ended
    // it.
    EXPECT_EQ(w->app->_product_detail_loading, (std::set<std::string>{pid}));
    held.release_all();
    ASSERT_TRUE(pump_until([&] { return w->detail_ready(); }, 10000));
    EXPECT_TRUE(w->app->product_collection_choices_loaded);
    // The detail was read once: the command found the read in flight.
    const auto reads = reads_sent(backend.fake);
    EXPECT_EQ(std::count(reads.begin(), reads.end(), "ManagerProductEditorDetail"), 1);
}

TEST_F(CatalogPageTest, TheAddDialogOffersTheOtherManualCollectionsFiltersThemAndAddsTheMarkedOnes) {
    select_loaded();
    EXPECT_EQ(selection(), (std::vector<std::string>{holding}));
    EXPECT_EQ(tree_texts(w->editor().product_smart_collections_tree), (std::vector<std::string>{"Yaz Fırsatları"}));

    std::vector<std::string> offered;
    std::vector<std::string> filtered;
    // Capturing by reference works because the dialog opens and closes inside the click below,
    // while these locals are alive.
    on_next_dialog<ChoiceDialog>([&](ChoiceDialog& d) {
        EXPECT_EQ(ss(d.windowTitle()), "Koleksiyon Ekle");
        offered = d.shown_ids();
        // Case, Turkish letters, accents, blanks and punctuation do not matter.
        d.filter_entry->setText(qs("  CAY-bardagi "));
        // The typed text still finds "Çay Bardağı Seti", collection 600, and nothing else.
        filtered = d.shown_ids();
        // Clearing the filter brings back the full list, so rows 0 and 1 are again the first two
        // ids in offered.
        d.filter_entry->clear();
        d.choice_list->item(0)->setSelected(true);
        d.choice_list->item(1)->setSelected(true);
        d.choose();
    });
    QTest::mouseClick(w->editor().add_collections_btn, Qt::LeftButton);
    // Every manual choice but the one the product is in; no automatic one.
    const json::array choices = manual_collection_choices(w->app->product_collection_choices.get());
    EXPECT_EQ(offered.size(), choices.size() - 1);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), holding), 0);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), SMART), 0);
    EXPECT_EQ(filtered, (std::vector<std::string>{"gid://shopify/Collection/600"}));
    // One collection held before plus the two marked ones.
    EXPECT_EQ(selection().size(), 3u);
    EXPECT_TRUE(w->app->product_manual_collection_selected_ids.count(offered[0]));
    EXPECT_TRUE(w->app->product_manual_collection_selected_ids.count(offered[1]));
    EXPECT_EQ(w->editor().product_manual_collections_list->count(), 3);
    EXPECT_EQ(w->app->product_editor_status_var.get(), "Koleksiyon seçimi değişti • Değişikliği Hazırla ile kaydet.");

    // Applying with no row marked changes nothing but still says so.
    w->app->product_editor_status_var.set("");
    // Emptying the status first shows that this run writes the text again, although the selection
    // stays at 3.
    on_next_dialog<ChoiceDialog>([](ChoiceDialog& d) { d.choose(); });
    QTest::mouseClick(w->editor().add_collections_btn, Qt::LeftButton);
    EXPECT_EQ(selection().size(), 3u);
    EXPECT_EQ(w->app->product_editor_status_var.get(), "Koleksiyon seçimi değişti • Değişikliği Hazırla ile kaydet.");

    // Cancel adds nothing.
    on_next_dialog<ChoiceDialog>([](ChoiceDialog& d) {
        // A row is marked on purpose, so it is the rejection that keeps the selection unchanged
        // and not an empty choice.
        d.choice_list->item(0)->setSelected(true);
        d.reject();
    });
    QTest::mouseClick(w->editor().add_collections_btn, Qt::LeftButton);
    EXPECT_EQ(selection().size(), 3u);
}

TEST_F(CatalogPageTest, WithEveryManualCollectionChosenThereIsNothingToAdd) {
    select_loaded();
    for (const auto& c : manual_collection_choices(w->app->product_collection_choices.get())) {
        // The ids go straight into the app's selection, which the add command compares with the
        // choices. With none left over, a message box takes the place of the dialog.
        w->app->product_manual_collection_selected_ids.insert(json::get_string(c.get_object(), "id"));
    }
    BoxRecorder boxes;
    QTest::mouseClick(w->editor().add_collections_btn, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].message, "Eklenebilecek başka manuel koleksiyon yok.");
}

TEST_F(CatalogPageTest, RemovingTakesTheSelectedRowsAndIgnoresThePlaceholder) {
    select_loaded();
    QListWidget* list = w->editor().product_manual_collections_list;
    // An id that matches no known choice is listed under the id itself. The explicit render is
    // needed because writing to the set does not refresh the list.
    w->app->product_manual_collection_selected_ids.insert("gid://shopify/Collection/not-a-choice");
    _render_product_manual_collections_for_app(*w->app);
    EXPECT_EQ(list_texts(list), (std::vector<std::string>{"gid://shopify/Collection/not-a-choice", "Holding 1"}));

    list->item(0)->setSelected(true);
    list->item(1)->setSelected(true);
    QTest::mouseClick(w->editor().remove_collections_btn, Qt::LeftButton);
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(list_texts(list), (std::vector<std::string>{"Bu ürün henüz manuel bir koleksiyonda değil."}));
    EXPECT_EQ(w->app->product_editor_status_var.get(), "Koleksiyon seçimi değişti • Değişikliği Hazırla ile kaydet.");

    // The list now holds only the placeholder. With the status emptied, a removal that took the
    // placeholder for a collection would show up as a new text.
    w->app->product_editor_status_var.set("");
    list->item(0)->setSelected(true);
    QTest::mouseClick(w->editor().remove_collections_btn, Qt::LeftButton);
    EXPECT_EQ(w->app->product_editor_status_var.get(), "");
    EXPECT_EQ(list->count(), 1);
}

TEST_F(CatalogPageTest, AnAutomaticCollectionOpensInTheCollectionsCentre) {
    select_loaded();
    BoxRecorder boxes;
    // Nothing is selected in the tree yet, so the click only asks for a choice.
    QTest::mouseClick(w->editor().open_smart_collection_btn, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Otomatik Koleksiyon");
    EXPECT_EQ(boxes.boxes()[0].message, "Önce bir otomatik koleksiyon seçin.");

    install_collections(*w->app, {full_collection(1, "Bir"), with_rules(full_collection(777, "Yaz Fırsatları"),
                                                                       json::array{tag_rule("yaz")})});
    // This search would match "Bir" and hide the wanted collection. Opening it from the editor
    // must clear the search, or its row could not be selected.
    page_of(*w->app).search_var.set("bir");
    w->editor().product_smart_collections_tree->topLevelItem(0)->setSelected(true);
    QTest::mouseClick(w->editor().open_smart_collection_btn, Qt::LeftButton);
    EXPECT_EQ(w->app->_active_nav_target, 1);
    // The selection is polled because it may settle only after the page has switched.
    ASSERT_TRUE(pump_until([&] { return selected_row(*w->app) == SMART; }, 3000));
    EXPECT_EQ(page_of(*w->app).search_var.get(), "");
    EXPECT_EQ(w->app->current_collection_id.value_or(""), SMART);
}

// Return in the filter presses the primary button, never the clearing one
// that stands first in the row.
TEST_F(CatalogPageTest, ReturnInAPickListFilterChoosesTheMarkedRow) {
    ChoiceDialogLook look;
    look.title = "Seçim";
    look.prompt = "Bir satır seç.";
    look.accept_text = "Seç";
    look.clear_text = "Temizle";
    ChoiceDialog d(w->app.get(), look, {{"a", "Alfa", {}}, {"b", "Beta", {}}});
    // Shown without a nested event loop, so the test itself can drive it. The window must be
    // exposed before focus and key presses are sent.
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.choice_list->item(1)->setSelected(true);
    d.filter_entry->setFocus();
    QTest::keyClick(d.filter_entry, Qt::Key_Return);
    EXPECT_TRUE(d.accepted_choice());
    // The second row is marked, so the result cannot come from falling back to the first.
    EXPECT_EQ(d.chosen_ids(), (std::vector<std::string>{"b"}));
}

// The add dialog in both languages, one row marked, for looking at.
TEST_F(CatalogPageTest, AddDialogScreenshots) {
    select_loaded();
    for (const std::string language : {"tr", "en"}) {
        // The language must be set before the click, because the dialog takes its texts when it is
        // built.
        i18n::configure(app_paths().LOCALES_DIR, language);
        std::string title;
        on_next_dialog<ChoiceDialog>([&](ChoiceDialog& d) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
            title = ss(d.windowTitle());
            d.choice_list->item(1)->setSelected(true);
            pump();
            save_screenshot(&d, "window_product_add_collections" + std::string(language == "tr" ? "" : "_en"));
            // Rejecting leaves the selection as it was, so the second language offers the same
            // rows and the last picture shows only the original manual collection.
            d.reject();
        });
        QTest::mouseClick(w->editor().add_collections_btn, Qt::LeftButton);
        // Checked after the click has returned, which proves that the dialog really opened in this
        // language.
        EXPECT_EQ(title, language == "tr" ? "Koleksiyon Ekle" : "Add Collections");
    }
    // Back to Turkish, the language this window was built in, before its own picture is taken.
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    // The editor's collections with a manual row marked for removal.
    w->app->resize(1500, 940);
    w->app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->app.get()));
    _show_product_editor_page_for_app(*w->app, "catalog");
    w->editor().product_manual_collections_list->item(0)->setSelected(true);
    pump();
    save_screenshot(w->app->product_editor, "product_editor_catalog_marked");
}

}  // namespace
}  // namespace tessellor
