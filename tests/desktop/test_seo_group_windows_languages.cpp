// The SEO centre's group windows drawn in Turkish and in English: the
// issue-group browser with a selected rule, its affected-records window,
// the rulebook and a technical problem family's detail window with its
// checks shown. Each language names its headings, titles and buttons in
// its own words; screenshots build/screenshots/seo_*_{tr,en}.png.
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/storefront/storefront_checks.h"
#include "catalog_core/storefront/technical_groups.h"
#include "desktop/seo/seo_center.h"
#include "desktop/seo/seo_issue_groups.h"
#include "desktop/seo/technical_detail_window.h"
#include "tests/desktop/screenshot_support.h"
#include "tests/desktop/seo_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

// Each test runs once per entry of LANGUAGES, with the language switched before any window is
// opened. One test scores a small catalog, then goes from the issue groups to the records of a
// selected rule and on to the rulebook; the other groups hand-made storefront checks and opens the
// detail window of the result. Headings and several labels are compared with words written out in
// the table, not looked up, so a missing translation can't match itself. The language is shared by
// the whole process, so it is set back to Turkish after each test.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

// Reads the headings from the model in column order, so a column hidden in the view would be
// listed as well.
std::vector<std::string> headings(QTreeView* view) {
    std::vector<std::string> out;
    for (int i = 0; i < view->model()->columnCount(); ++i) {
        out.push_back(view->model()->headerData(i, Qt::Horizontal).toString().toStdString());
    }
    return out;
}

// The words one language is expected to show. Each heading list follows the column order of its
// table, since the vectors are compared item by item.
struct Language {
    const char* code;
    std::vector<std::string> issue_headings;
    std::vector<std::string> record_headings;
    std::vector<std::string> page_headings;
    std::vector<std::string> check_headings;
    const char* records_title;
    const char* product_type;
    const char* hide_details;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Language; failures then name "tr" or "en" instead of dumping the struct's bytes.
void PrintTo(const Language& language, std::ostream* out) { *out << language.code; }

const std::vector<Language> LANGUAGES = {
    {"tr", {"Önem", "Kategori", "Sorun", "Etkilenen", "Tessellor"}, {"Tür", "Kayıt", "Mevcut", "Öneri"}, {"Tür", "URL"},
     {"Teknik Kontrol", "Teknik Bulgu", "Öneri"}, "Etkilenen Kayıtlar", "Ürün", "Teknik ayrıntıları gizle"},
    {"en", {"Severity", "Category", "Issue", "Affected", "Tessellor"}, {"Type", "Record", "Current", "Recommendation"},
     {"Type", "URL"}, {"Technical Check", "Technical Finding", "Recommendation"}, "Affected Records",
     "Product", "Hide technical details"},
};

class SeoGroupWindowsLanguagesTest : public ::testing::TestWithParam<Language> {
protected:
    // The app member is already constructed when this runs; the windows under test are opened
    // later, in the test bodies.
    void SetUp() override { i18n::set_language(GetParam().code); }
    // Dialogs are closed and their events run while the app still exists, because the fixture's
    // members are destroyed only after this.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QDialog*>(w)) d->close();
        }
        testing::pump();
        i18n::set_language("tr");
    }

    // The lists and their id indexes are filled before the refresh starts, because it works from
    // the records the app holds. It returns void, as ASSERT_TRUE requires of the function it is
    // used in.
    void score_catalog() {
        app.products = {testing::full_product(), testing::empty_product(), testing::middling_product()};
        app.product_by_id = index_records_by_id(app.products);
        app.collections = {testing::full_collection(), testing::empty_collection()};
        app.collection_by_id = index_records_by_id(app.collections);
        app._select_nav(4);
        _refresh_seo_center(app);
        // A finished refresh isn't enough, since a dropped result also ends with the flag cleared;
        // the analysis has to be there too.
        ASSERT_TRUE(testing::pump_until([&] { return app.seo_analysis && !app._seo_refresh_running; }, 20000));
    }

    // Keeps the pictures of one language from overwriting those of the other.
    std::string suffix() const { return std::string("_") + GetParam().code; }

    // Declared before the app so that the folder outlives it.
    testing::TempDataDir data;
    ManagerApp app;
};

TEST_P(SeoGroupWindowsLanguagesTest, TheBrowserItsRecordsAndTheRulebookSpeakTheLanguage) {
    score_catalog();
    QDialog* window = _show_seo_issue_groups_window_for_app(app);
    // The cast is unchecked, so the entry under "product" must really be a SeoIssueGroupBrowser.
    // The entry exists only once the window above has been opened.
    auto* products = static_cast<SeoIssueGroupBrowser*>(app.seo_group_browsers.at("product").data());
    // The rows are worked out in the background, so they are read only when no job of this browser
    // is running.
    ASSERT_TRUE(testing::pump_until([products] { return products->ticket.running() == 0; }, 10000));
    EXPECT_EQ(headings(products->view), GetParam().issue_headings);
    // The row is found by rule id because its position depends on how the groups are ordered. -1
    // stands for not found and stops the test before it is used as an index.
    int vendor = -1;
    for (std::size_t i = 0; i < products->rows.size(); ++i) {
        if (products->rows[i].first().rule_id() == "ECOM.VENDOR") vendor = static_cast<int>(i);
    }
    ASSERT_GE(vendor, 0);
    // The position in rows serves as the model row too. Making it current fills the detail pane
    // and also sets the group whose records are opened below, as that call is given only the kind.
    products->view->setCurrentIndex(products->model->index(vendor, 0));
    // Two of the three products lack a vendor; the records window must list the same two.
    EXPECT_EQ(products->detail_title->text().toStdString(), ui_text("Marka / vendor eksik") + " • 2 " + ui_text("kayıt"));
    window->resize(1180, 760);
    testing::pump();
    testing::save_screenshot(window, "seo_issue_groups" + suffix());

    QDialog* records = _seo_show_group_records_for_app(app, "product");
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(records->windowTitle().toStdString(), GetParam().records_title);
    auto* table = records->findChild<QTreeView*>("seoGroupRecordsTable");
    EXPECT_EQ(headings(table), GetParam().record_headings);
    // A fatal check, because the next line reads the first row.
    ASSERT_EQ(table->model()->rowCount(), 2);
    EXPECT_EQ(table->model()->index(0, 0).data().toString().toStdString(), GetParam().product_type);
    testing::pump();
    testing::save_screenshot(records, "seo_group_records" + suffix());
    records->close();

    QDialog* rulebook = _seo_open_rulebook_for_app(app);
    EXPECT_EQ(rulebook->size(), QSize(1180, 620));
    testing::pump();
    testing::save_screenshot(rulebook, "seo_rulebook" + suffix());
}

TEST_P(SeoGroupWindowsLanguagesTest, TheDetailWindowOfATechnicalFamilySpeaksTheLanguage) {
    json::array checks;
    for (const char* page : {"products/keten-gomlek", "products/deri-canta", "collections/yaz"}) {
        // The check texts are Turkish in both runs; the comparisons below concern the window's own
        // title, headings and button. The record type follows the path: "products/deri-canta"
        // gives "Ürün", "collections/yaz" gives "Koleksiyon".
        checks.push_back(storefront::make_storefront_check(
            "Uyarı", "Teknik SEO", std::string(page).starts_with("products") ? "Ürün" : "Koleksiyon",
            std::string("https://shop.test/") + page, "Canonical", "Canonical link bulunamadı.",
            "Sayfaya kendi adresini gösteren canonical link ekleyin.", "TECH.CANONICAL"));
    }
    // Three checks of one rule on three pages fold into a single group, although one page is a
    // collection and two are products.
    const json::array groups = storefront::group_technical_seo_checks(checks);
    ASSERT_EQ(groups.size(), 1u);
    app.resize(1360, 860);
    app.show();
    // The main window has to be on screen before the detail window is opened over it, clicked and
    // captured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    QDialog* window = _open_technical_group_detail_for_app(app, groups[0].as_object());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), ui_text("seo.technical.detail_title"));
    EXPECT_EQ(headings(window->findChild<QTreeView*>("technicalAffectedPages")), GetParam().page_headings);
    // The checks table exists before the details are shown, so its headings can be read ahead of
    // the click.
    EXPECT_EQ(headings(window->findChild<QTreeView*>("technicalChecks")), GetParam().check_headings);
    // The click shows the checks, and the same button then offers to hide them, which is the label
    // compared next. The picture is taken in this state.
    QTest::mouseClick(window->findChild<QPushButton*>("technicalDetailsButton"), Qt::LeftButton);
    EXPECT_EQ(window->findChild<QPushButton*>("technicalDetailsButton")->text().toStdString(), GetParam().hide_details);
    testing::pump();
    testing::save_screenshot(window, "technical_seo_detail_checks" + suffix());
}

// The language code becomes the end of each test's name, as in "/tr". GoogleTest accepts only
// letters, digits and underscores there, and the codes must be unique.
INSTANTIATE_TEST_SUITE_P(Languages, SeoGroupWindowsLanguagesTest, ::testing::ValuesIn(LANGUAGES),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.code); });

}  // namespace
}  // namespace tessellor
