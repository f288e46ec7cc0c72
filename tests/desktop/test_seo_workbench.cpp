// The SEO centre's findings windows and SEO workbook over a catalog scored
// by hand: the issue-group browser's rows, counts, cards, filters, detail
// pane and affected records; image findings opening the media centre from
// the browser and the findings list; the findings list's filters, count
// line and fix; the workbook exports from the page (the choice window, a
// group, the findings) and the load with its chooser; screenshots of every
// window.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/seo/seo_workbook.h"
#include "desktop/products/product_excel_preview.h"
#include "desktop/seo/seo_center.h"
#include "desktop/seo/seo_findings_list.h"
#include "desktop/seo/seo_issue_groups.h"
#include "desktop/seo/seo_workbook_export.h"
#include "desktop/seo/seo_workbook_load.h"
#include "tests/desktop/screenshot_support.h"
#include "tests/desktop/seo_test_support.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/xlsx_fixtures.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

// googletest runs an environment's set-up before the first test, provided it was added before the
// run began; a static initializer sees to that. The framework deletes the object.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

// The ids of Bot and Çanta, the two products that have findings; the first product is the complete
// one and scores 100.
const std::string P2 = "gid://shopify/Product/2", P3 = "gid://shopify/Product/3";

// Images: 100, 20 and 50 (the image list of the SEO lists' tests).
RecordList fixture_images() {
    // The first image has a descriptive ALT text and file name, the second an empty ALT text and a
    // camera-style name, and the third an ALT text but no file name. That is how the three come to
    // score 100, 20 and 50.
    return {
        testing::parsed(R"({"id": "gid://shopify/MediaImage/1", "alt": "Beyaz keten gömlek önden", "fileStatus": "READY",
            "filename": "keten-gomlek-beyaz.jpg", "product_ids": ["gid://shopify/Product/1"],
            "product_titles": ["Keten Gömlek Beyaz"]})"),
        testing::parsed(R"({"id": "gid://shopify/MediaImage/2", "alt": "", "filename": "IMG_1234.jpg", "fileStatus": "READY",
            "product_ids": ["gid://shopify/Product/1"], "product_titles": ["Keten Gömlek Beyaz"]})"),
        testing::parsed(R"({"id": "gid://shopify/MediaImage/3", "alt": "Deri çanta", "fileStatus": "READY",
            "product_ids": ["gid://shopify/Product/3"], "product_titles": ["Çanta"]})"),
    };
}

// Each test starts with hand-made records, the SEO page shown and a finished analysis. The helpers
// reach the windows through the app's own pointers and wait for their background loads, because
// rows read too early would be those of the previous filter.
class SeoWorkbenchTest : public ::testing::Test {
protected:
    // Each id index is rebuilt from its list so that the two agree before the refresh reads them.
    // The wait uses EXPECT because googletest's ASSERT macros contain a return statement that a
    // constructor does not accept.
    SeoWorkbenchTest() {
        app.products = {testing::full_product(), testing::empty_product(), testing::middling_product()};
        app.product_by_id = index_records_by_id(app.products);
        app.collections = {testing::full_collection(), testing::empty_collection()};
        app.collection_by_id = index_records_by_id(app.collections);
        app.media_items = fixture_images();
        app.media_by_id = index_records_by_id(app.media_items);
        app._select_nav(4);
        _refresh_seo_center(app);
        EXPECT_TRUE(testing::pump_until([&] { return app.seo_analysis && !app._seo_refresh_running; }, 20000));
    }

    // Looks a button up by its object name, so renaming one on the page breaks the tests that
    // click it.
    QPushButton* page_button(const char* name) { return app.seo_tab->findChild<QPushButton*>(name); }

    // Valid once the issue-group window has been opened; an unknown group name makes at() throw.
    // The cast is needed because the map's pointers are of a more general type.
    SeoIssueGroupBrowser* browser(const std::string& group) {
        return static_cast<SeoIssueGroupBrowser*>(app.seo_group_browsers.at(group).data());
    }

    // A list is up to date when its ticket has no load running. Call this after every filter
    // change and before reading rows. A failed ASSERT leaves this helper but not the test that
    // called it.
    void wait_for(SeoIssueGroupBrowser* b) {
        ASSERT_TRUE(testing::pump_until([b] { return b->ticket.running() == 0; }, 10000));
    }

    // One click opens the browsers of all three groups, and each loads its rows separately, so
    // each is waited for.
    void open_browsers() {
        page_button("seoOpenIssueGroups")->click();
        for (const char* group : {"product", "collection", "image"}) wait_for(browser(group));
    }

    // The rule id and affected count of each row, in order.
    std::vector<std::pair<std::string, std::size_t>> rules(const std::string& group) {
        std::vector<std::pair<std::string, std::size_t>> out;
        for (const auto& row : browser(group)->rows) out.emplace_back(std::string(row.first().rule_id()), row.affected);
        return out;
    }

    // A row gathers the findings of one rule, so its first finding names the rule. The result is
    // -1 when the rule is not listed, which the tests also use to show that a filter removed it.
    int row_of(const std::string& group, std::string_view rule) {
        const auto& rows = browser(group)->rows;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].first().rule_id() == rule) return static_cast<int>(i);
        }
        return -1;
    }

    // Positions in the browser's rows and in its model are the same, so the index found in one
    // selects in the other. An absent rule fails here, before a bad index reaches the view.
    void select_rule(const std::string& group, std::string_view rule) {
        const int row = row_of(group, rule);
        ASSERT_GE(row, 0) << rule;
        browser(group)->view->setCurrentIndex(browser(group)->model->index(row, 0));
    }

    // Gives 0 for a rule that is not listed, so a missing row fails a count check instead of
    // indexing out of range.
    std::size_t affected(const std::string& group, std::string_view rule) {
        const int row = row_of(group, rule);
        return row < 0 ? 0 : browser(group)->rows[static_cast<std::size_t>(row)].affected;
    }

    // Opens the list the way a user does and returns it after its first load. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value.
    SeoFindingsWindow* findings_window() {
        page_button("seoOpenFindings")->click();
        auto* window = static_cast<SeoFindingsWindow*>(app.seo_findings_window.data());
        EXPECT_TRUE(testing::pump_until([window] { return window->ticket.running() == 0; }, 10000));
        return window;
    }

    // The product review asks for a handle and takes it as a slug: the
    // products of a round trip have slug handles.
    void use_round_trip_products() {
        app.products = {testing::full_product(),
                        testing::parsed(R"({"id": "gid://shopify/Product/2", "title": "Bot", "handle": "bot"})"),
                        testing::parsed(R"({"id": "gid://shopify/Product/3", "title": "Çanta", "handle": "deri-canta",
                            "descriptionHtml": "<p>Deri çanta, el yapımı; günlük kullanım için sağlam.</p>",
                            "seo": {"title": "Çanta"}, "category": {"id": "gid://shopify/TaxonomyCategory/lb-1", "name": "Çantalar"}})")};
        app.product_by_id = index_records_by_id(app.products);
        // The list was replaced directly, so the data version is raised before the refresh is
        // asked for.
        ++app.catalog_data_version;
        _refresh_seo_center(app);
        // The analysis pointer is already set from the constructor, so here the running flag alone
        // tells when the new refresh has ended.
        ASSERT_TRUE(testing::pump_until([&] { return !app._seo_refresh_running; }, 20000));
    }

    // The count is the total since the recorder was made, not the number of new boxes, so a second
    // step in one test waits for 2.
    bool wait_for_box(const testing::BoxRecorder& boxes, std::size_t count) {
        return testing::pump_until([&] { return boxes.boxes().size() >= count; }, 20000);
    }

    ManagerApp app;
    testing::TempDir dir;
};

TEST_F(SeoWorkbenchTest, TheBrowserListsEachGroupsRulesWithTheRecordsTheyAffect) {
    open_browsers();
    // Products: Bot (P2) has no vendor, category or collection; Çanta (P3)
    // has a category but no vendor and no collection.
    EXPECT_EQ(affected("product", "ECOM.VENDOR"), 2u);
    EXPECT_EQ(affected("product", "ECOM.CATEGORY"), 1u);
    EXPECT_EQ(affected("product", "ARCH.ORPHAN"), 2u);
    EXPECT_EQ(row_of("product", "MEDIA.MISSING"), -1) << "image rules are the image group's";
    // Images: the two products without an image.
    EXPECT_EQ(affected("image", "MEDIA.MISSING"), 2u);
    // Collections: only Kış (C2) lacks its texts.
    EXPECT_EQ(affected("collection", "ONPAGE.META.MISSING"), 1u);
    for (const char* group : {"product", "collection", "image"}) {
        // Starting at -1 lets the first row pass; equal neighbours are allowed, a falling rank is
        // not.
        int previous = -1;
        for (const auto& row : browser(group)->rows) {
            const int rank = seo_severity_rank(row.first().severity());
            EXPECT_GE(rank, previous) << group << " rows are ordered by severity";
            previous = rank;
        }
    }
    // The cards: the section scores of the summary (products 100, 0, 47;
    // collections 100, 0; images 100, 20, 50 and 0 for each of the two
    // products without one) and the group's counts.
    EXPECT_EQ(browser("product")->summary_vars[0].get(), "49/100");
    EXPECT_EQ(browser("collection")->summary_vars[0].get(), "50/100");
    EXPECT_EQ(browser("image")->summary_vars[0].get(), "34/100");
    EXPECT_EQ(browser("image")->summary_vars[1].get(), "2") << "MEDIA.MISSING is critical, once per product";
    // The tester checks the model now and keeps listening to its signals, so the filter changes
    // below are covered too. In fatal mode a broken model aborts the run.
    QAbstractItemModelTester tester(browser("product")->model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // Only fixable rules: the orphan rule goes, the vendor rule stays.
    browser("product")->fixable_tick->setChecked(true);
    wait_for(browser("product"));
    EXPECT_EQ(row_of("product", "ARCH.ORPHAN"), -1);
    EXPECT_EQ(affected("product", "ECOM.VENDOR"), 2u);
    // A search keeps the rules whose findings mention it; counts cover those findings only.
    browser("product")->fixable_tick->setChecked(false);
    browser("product")->search_entry->setText("bot");
    // setText() does not emit textEdited, which Qt reserves for typing, so the signal is sent by
    // hand to start the search.
    emit browser("product")->search_entry->textEdited("bot");
    wait_for(browser("product"));
    // The vendor count drops from 2 to 1 because Çanta's finding does not mention the search text.
    EXPECT_EQ(affected("product", "ECOM.VENDOR"), 1u);
    EXPECT_EQ(affected("product", "ECOM.CATEGORY"), 1u);
}

TEST_F(SeoWorkbenchTest, TheDetailPaneAndTheAffectedRecordsOfASelectedRule) {
    open_browsers();
    SeoIssueGroupBrowser* products = browser("product");
    // With no row selected the pane shows its prompt, which also shows that opening the browser
    // selects nothing by itself.
    EXPECT_EQ(products->detail_title->text().toStdString(), ui_text("Bir sorun seçin"));
    select_rule("product", "ECOM.VENDOR");
    EXPECT_EQ(products->detail_title->text().toStdString(), ui_text("Marka / vendor eksik") + " • 2 " + ui_text("kayıt"));
    EXPECT_EQ(products->detail_affected->text().toStdString(), ui_text("Etkilenen kayıtlar:") + " Bot • Çanta");
    // rfind() with position 0 can match at the start alone, so this is a prefix test; the wording
    // of the advice is left open.
    EXPECT_EQ(products->detail_action->text().toStdString().rfind(ui_text("Öneri:"), 0), 0u);

    QDialog* records = _seo_show_group_records_for_app(app, "product");
    ASSERT_NE(records, nullptr);
    auto* table = records->findChild<QTreeView*>("seoGroupRecordsTable");
    ASSERT_EQ(table->model()->rowCount(), 2);
    // Column 1 holds the record's title, and the rows follow the order of the detail pane: Bot,
    // then Çanta.
    EXPECT_EQ(table->model()->index(0, 1).data().toString().toStdString(), "Bot");
    EXPECT_EQ(records->findChild<QLabel*>("seoGroupRecordsHeading")->text().toStdString(),
              ui_text("Marka / vendor eksik") + " • 2 " + ui_text("kayıt"));
    testing::save_screenshot(records, "seo_group_records");
    // Opening a row opens the product in the Product Center and closes the window.
    QPointer<QDialog> window(records);
    emit table->doubleClicked(table->model()->index(1, 0));
    EXPECT_TRUE(!window || window->isHidden());
    testing::pump();
    EXPECT_EQ(app._active_nav_target, page_for_sidebar_id(1));
}

// The three actions share one precondition, a selected rule. Each must answer with the same box
// and stop there, which is why exactly three boxes are expected and no file dialog answer is
// prepared.
TEST_F(SeoWorkbenchTest, WithoutASelectedRuleTheActionsSayWhatToDo) {
    testing::BoxRecorder boxes;
    open_browsers();
    EXPECT_EQ(_seo_show_group_records_for_app(app, "product"), nullptr);
    _seo_fix_group_for_app(app, "product");
    _seo_export_group_for_app(app, "product", true);
    ASSERT_EQ(boxes.boxes().size(), 3u);
    for (const auto& box : boxes.boxes()) EXPECT_EQ(box.message, ui_text("Önce bir sorun seçin."));
}

TEST_F(SeoWorkbenchTest, ImageFindingsOpenTheMediaCentreFromTheBrowserAndTheList) {
    open_browsers();
    select_rule("image", "MEDIA.MISSING");
    QDialog* records = _seo_show_group_records_for_app(app, "image");
    ASSERT_NE(records, nullptr);
    auto* table = records->findChild<QTreeView*>("seoGroupRecordsTable");
    emit table->doubleClicked(table->model()->index(0, 0));
    testing::pump();
    EXPECT_EQ(app._active_nav_target, page_for_sidebar_id(5));
    // The media centre is opened with its search filled in from the record of the opened row; the
    // first product without an image is Bot.
    EXPECT_EQ(app.media_search_var.get(), "Bot");

    // Going back and clearing the search keeps the second half from passing on the page and text
    // left by the first.
    app._select_nav(4);
    app.media_search_var.set("");
    SeoFindingsWindow* list = findings_window();
    // The position is looked up in the list of choices, so adding or moving a category does not
    // break the test.
    list->category_combo->setCurrentIndex(
        static_cast<int>(std::find(seo_category_choices().begin(), seo_category_choices().end(), "Görsel SEO") -
                         seo_category_choices().begin()));
    // Setting the index from code does not emit activated, which Qt sends for a user's choice, so
    // it is emitted here to apply the filter.
    emit list->category_combo->activated(list->category_combo->currentIndex());
    ASSERT_TRUE(testing::pump_until([list] { return list->ticket.running() == 0; }, 10000));
    // An empty list would make the loop below pass without checking anything, and the selection
    // after it needs a first row.
    ASSERT_GT(list->model->rowCount(), 0);
    for (int r = 0; r < list->model->rowCount(); ++r) EXPECT_TRUE(list->model->finding(r)->rule_id().starts_with("MEDIA."));
    list->seo_tree->setCurrentIndex(list->model->index(0, 0));
    _seo_open_selected(app);
    testing::pump();
    EXPECT_EQ(app._active_nav_target, page_for_sidebar_id(5));
    // Which record comes first in the list is not fixed here, so the test asks only that some
    // search text was passed on.
    EXPECT_FALSE(app.media_search_var.get().empty());
}

TEST_F(SeoWorkbenchTest, TheFindingsListFiltersCountsAndAsksBeforeExportingSeveralRecords) {
    SeoFindingsWindow* list = findings_window();
    // The unfiltered window must show every finding of the analysis, so both numbers in its count
    // line equal this total.
    const std::size_t total = app.seo_findings->size();
    EXPECT_EQ(list->model->rowCount(), static_cast<int>(total));
    EXPECT_EQ(list->seo_visible_var.get(),
              ui_text("Gösterilen: ") + std::to_string(total) + " / " + std::to_string(total));
    QAbstractItemModelTester tester(list->model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    testing::save_screenshot(list, "seo_findings_list");

    // Critical findings only, then a search on top.
    list->severity_combo->setCurrentIndex(1);
    emit list->severity_combo->activated(1);
    ASSERT_TRUE(testing::pump_until([list] { return list->ticket.running() == 0; }, 10000));
    std::size_t critical = 0;
    // The comparison adds 1 for each critical finding, which gives the expected row count
    // independently of the window's filter.
    for (const auto& f : *app.seo_findings) critical += f.severity() == SEO_SEVERITY_CRITICAL;
    EXPECT_EQ(list->model->rowCount(), static_cast<int>(critical));
    list->search_entry->setText("çanta");
    emit list->search_entry->textEdited("çanta");
    ASSERT_TRUE(testing::pump_until([list] { return list->ticket.running() == 0; }, 10000));
    // The search works on top of the severity filter, and the lower-case text still finds the
    // title Çanta.
    for (int r = 0; r < list->model->rowCount(); ++r) EXPECT_EQ(list->model->finding(r)->id(), P3);

    // Fix over findings of two records asks first; no means nothing else.
    testing::BoxRecorder boxes(MessageBoxAnswer::no);
    // Both filters are reset before a single wait. The full list is needed so that the selection
    // covers more than one record.
    list->search_entry->setText("");
    emit list->search_entry->textEdited("");
    list->severity_combo->setCurrentIndex(0);
    emit list->severity_combo->activated(0);
    ASSERT_TRUE(testing::pump_until([list] { return list->ticket.running() == 0; }, 10000));
    list->seo_tree->selectAll();
    _seo_fix_selected(app);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, ui_text("SEO Düzelt"));
    // The question opens with the number of distinct records, not of findings: a product with five
    // selected findings counts once.
    EXPECT_EQ(boxes.boxes()[0].message.rfind(std::to_string(seo_distinct_records(_seo_selected_rows(app))), 0), 0u);
}

TEST_F(SeoWorkbenchTest, TheFixOfARuleOnSeveralRecordsExportsThemToTheProposedWorkbook) {
    testing::BoxRecorder boxes;
    testing::DialogScript dialogs;
    const std::filesystem::path target = dir.path() / "vendor.xlsx";
    // The answer is queued before the action, because the save dialog takes it as soon as it is
    // opened.
    dialogs.answers.push_back(target.string());
    open_browsers();
    select_rule("product", "ECOM.VENDOR");
    _seo_fix_group_for_app(app, "product");
    // The box comes after the file is written, so the workbook can be read from here on.
    ASSERT_TRUE(wait_for_box(boxes, 1));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    // The prompt carries the proposed path. The 2 in its name equals the number of products the
    // vendor rule affects; the scripted answer then replaces the path.
    EXPECT_EQ(std::filesystem::path(dialogs.asked[0].prompt).filename(), std::string("Tessellor_SEO_CALISMA_2_v") + APP_VERSION + ".xlsx");
    EXPECT_EQ(boxes.boxes()[0].message, ui_text("SEO Excel dışa aktarıldı.") + "\n\n" + target.string());
    const SeoWorkbookRows rows = read_seo_workbook(target);
    ASSERT_EQ(rows.products.size(), 2u);
    EXPECT_TRUE(rows.images.empty());

    // The image group's fix never exports: it shows the media centre.
    select_rule("image", "MEDIA.MISSING");
    _seo_fix_group_for_app(app, "image");
    testing::pump();
    EXPECT_EQ(app._active_nav_target, page_for_sidebar_id(5));
    // The count is still 1 from the vendor export, so no second file dialog was opened for the
    // images.
    EXPECT_EQ(dialogs.asked.size(), 1u);
}

TEST_F(SeoWorkbenchTest, TheExportChoiceWritesTheRecordsNeedingAttention) {
    testing::BoxRecorder boxes;
    testing::DialogScript dialogs;
    const std::filesystem::path target = dir.path() / "attention.xlsx";
    dialogs.answers.push_back(target.string());
    page_button("seoExcelExport")->click();
    // The choice window is found as a child of the app once the click has returned; it does not
    // block the test while it is open.
    auto* choice = app.findChild<QDialog*>("seoExportChoice");
    ASSERT_NE(choice, nullptr);
    testing::save_screenshot(choice, "seo_export_choice");
    // No group ticked: a warning, the window stays.
    for (const char* group : {"product", "collection", "image"}) {
        choice->findChild<QCheckBox*>(QString("seoExportGroup_%1").arg(group))->setChecked(false);
    }
    // With no group ticked the export must end at the warning. The same window is then ticked
    // again and used, which proves that it stayed open.
    choice->findChild<QPushButton*>("seoExportChoiceExport")->click();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].message, ui_text("seo.excel.choose.one_group"));
    for (const char* group : {"product", "collection", "image"}) {
        choice->findChild<QCheckBox*>(QString("seoExportGroup_%1").arg(group))->setChecked(true);
    }
    choice->findChild<QPushButton*>("seoExportChoiceExport")->click();
    // The second box in total: the warning was the first, the end of the export is the next.
    ASSERT_TRUE(wait_for_box(boxes, 2));
    EXPECT_EQ(std::filesystem::path(dialogs.asked.at(0).prompt).filename(), std::string("Tessellor_SEO_CALISMA_v") + APP_VERSION + ".xlsx");
    const SeoWorkbookRows rows = read_seo_workbook(target);
    // Sets are compared, so the order of the rows in the sheets does not matter.
    std::set<std::string> products, images;
    for (const auto& row : rows.products) products.insert(xlsx::cell_text(row["Product ID"]));
    for (const auto& row : rows.images) images.insert(xlsx::cell_text(row["Media ID"]));
    // The records that score 100 stay out: product 1, image 1 and the complete collection. That
    // leaves two products, two images and one collection.
    EXPECT_EQ(products, (std::set<std::string>{P2, P3}));
    EXPECT_EQ(images, (std::set<std::string>{"gid://shopify/MediaImage/2", "gid://shopify/MediaImage/3"}));
    EXPECT_EQ(rows.collections.size(), 1u);

    // Selected mode with nothing selected in the lists warns.
    _seo_export_excel_mode_for_app(app, "selected", {"product", "collection", "image"});
    ASSERT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.boxes()[2].message, ui_text("seo.excel.no_selection"));
}

TEST_F(SeoWorkbenchTest, TheLoadOffersThePreviewsOfTheChangedRowsOnly) {
    // This must come before the export, because the workbook is later compared with the products
    // the app holds.
    use_round_trip_products();
    testing::BoxRecorder boxes;
    testing::DialogScript dialogs;
    const std::filesystem::path file = dir.path() / "seo.xlsx";
    dialogs.answers.push_back(file.string());
    _seo_export_excel(app, false);
    ASSERT_TRUE(wait_for_box(boxes, 1));

    // Unedited: nothing to apply.
    dialogs.answers.push_back(file.string());
    page_button("seoExcelLoad")->click();
    ASSERT_TRUE(wait_for_box(boxes, 2));
    EXPECT_EQ(boxes.boxes()[1].message, ui_text("Excel ile Shopify arasında uygulanacak gerçek bir fark bulunamadı."));

    // An edited collection SEO title and a product meta description.
    testing::run_python(R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[2]
ws.cell(row=2, column=6).value = "Kış Koleksiyonu: Sıcak Tutan Parçalar"
ws = wb.worksheets[1]
rows = {ws.cell(row=r, column=1).value: r for r in range(2, ws.max_row + 1)}
ws.cell(row=rows["gid://shopify/Product/3"], column=10).value = "El yapımı deri çanta, günlük kullanım için sağlam ve şık."
wb.save(sys.argv[1])
)py", {file.string()});
    // The script saved over the exported file, so the same path now loads the edited version. It
    // finds the product's row by its id in column 1, and writes the collection title to row 2, the
    // first row below the headings, which holds Collection/2.
    dialogs.answers.push_back(file.string());
    _seo_load_excel(app);
    // The file is read in the background, so the chooser appears some time after the call returns.
    ASSERT_TRUE(testing::pump_until([&] { return app.findChild<QDialog*>("seoExcelChooser") != nullptr; }, 20000));
    auto* chooser = app.findChild<QDialog*>("seoExcelChooser");
    // One cell was edited on each of two sheets, so the counts are 1, 1 and 0; unchanged rows in
    // the workbook are not counted. With no image changed, the image preview stays disabled.
    EXPECT_EQ(chooser->findChild<QLabel*>("seoExcelChooserCounts")->text().toStdString(),
              ui_text("Ürün: {p} kayıt • Koleksiyon: {c} kayıt • Görsel: {m} kayıt", {{"p", "1"}, {"c", "1"}, {"m", "0"}}));
    EXPECT_FALSE(chooser->findChild<QPushButton*>("seoPreviewImages")->isEnabled());
    testing::save_screenshot(chooser, "seo_excel_chooser");
    chooser->findChild<QPushButton*>("seoPreviewCollections")->click();
    // Each preview button fills its own plan: collections go to excel_plan, products to
    // product_excel_plan. The plans are proposals, and the pending maps checked below must stay
    // empty until the user applies something.
    ASSERT_EQ(app.excel_plan.size(), 1u);
    EXPECT_EQ(json::get_string(app.excel_plan[0].as_object(), "id"), "gid://shopify/Collection/2");
    chooser->findChild<QPushButton*>("seoPreviewProducts")->click();
    ASSERT_EQ(app.product_excel_plan.size(), 1u);
    EXPECT_EQ(json::get_string(app.product_excel_plan[0].as_object(), "id"), P3);
    EXPECT_NE(_product_preview_for_app(app), nullptr);
    EXPECT_TRUE(app.collection_pending.empty()) << "the load and the chooser stage nothing";
    EXPECT_TRUE(app.product_pending.empty());
}

// Formulas the spreadsheet program could not calculate, as LibreOffice
// stores them ("#NAME?" for "=kötü()", "#DIV/0!" for "=1/0"): in the report
// sheet, the usage sheet and the image sheet's hidden file status they are
// never read; in a collection's SEO title or an image's ALT text they stop
// the load with the sheet, row and column named, and nothing is offered.
const char* const SEO_FORMULA_EDITS = R"py(
import sys, openpyxl
for path, broken in zip(sys.argv[1:], ["", "collection", "image"]):
    wb = openpyxl.load_workbook(path)
    wb.worksheets[0].cell(row=2, column=9).value = "=kötü()"
    wb.worksheets[-1].cell(row=2, column=2).value = "=1/0"
    wb.worksheets[3].cell(row=2, column=7).value = "=1/0"
    if broken == "collection":
        wb.worksheets[2].cell(row=2, column=6).value = "=kötü()"
    if broken == "image":
        wb.worksheets[3].cell(row=2, column=5).value = "=1/0"
    wb.save(path)
)py";

TEST_F(SeoWorkbenchTest, AFormulaErrorInACellThatIsReadStopsTheLoad) {
    // The expected messages are written out in English, so the language is fixed before any text
    // is made and stays so until the test ends.
    const testing::ScopedUiLanguage english("en");
    use_round_trip_products();
    testing::BoxRecorder boxes;
    testing::DialogScript dialogs;
    std::vector<std::filesystem::path> edited;
    // The order matters: the script pairs the three paths by position with no extra edit, a broken
    // collection title and a broken ALT text. All three also get errors in the cells that are not
    // read.
    for (const char* name : {"harmless.xlsx", "collection.xlsx", "image.xlsx"}) {
        edited.push_back(dir.path() / name);
        dialogs.answers.push_back(edited.back().string());
        // The recorder keeps the boxes of earlier rounds, so each round waits for one more than it
        // started with.
        const std::size_t before = boxes.boxes().size();
        _seo_export_excel(app, false);
        ASSERT_TRUE(wait_for_box(boxes, before + 1));
    }
    std::vector<std::string> args;
    for (const auto& file : edited) args.push_back(file.string());
    testing::run_python(SEO_FORMULA_EDITS, args);
    const std::filesystem::path lo = dir.path() / "lo";
    // openpyxl stores a formula without a result. Saving again through LibreOffice calculates it,
    // so the copies in the lo folder hold the error values that the load has to meet.
    testing::libreoffice_resave(edited, lo);

    const std::pair<const char*, const char*> refused[] = {
        {"collection.xlsx", "Sheet Collections, row 2: The SEO Title cell holds a formula error: #NAME?"},
        {"image.xlsx", "Sheet Images, row 2: The ALT Text cell holds a formula error: #DIV/0!"},
    };
    for (const auto& [name, message] : refused) {
        SCOPED_TRACE(name);
        const std::size_t before = boxes.boxes().size();
        dialogs.answers.push_back((lo / name).string());
        _seo_load_excel(app);
        ASSERT_TRUE(wait_for_box(boxes, before + 1));
        EXPECT_EQ(boxes.boxes().back().kind, MessageBoxKind::error);
        EXPECT_EQ(boxes.boxes().back().title, std::string("SEO Excel"));
        EXPECT_EQ(boxes.boxes().back().message, message);
        // Checked as soon as the error box is there: a refused file must not offer a preview of
        // its other sheets either.
        EXPECT_EQ(app.findChild<QDialog*>("seoExcelChooser"), nullptr);
    }
    EXPECT_TRUE(app.collection_pending.empty());
    EXPECT_TRUE(app.media_pending.empty());
    EXPECT_TRUE(app.product_pending.empty());

    // The harmless file has the same kinds of errors, but in cells that are not read. It gets as
    // far as the comparison and reports no difference, which shows that the refusals above come
    // from the cells that are read.
    const std::size_t before = boxes.boxes().size();
    dialogs.answers.push_back((lo / "harmless.xlsx").string());
    _seo_load_excel(app);
    ASSERT_TRUE(wait_for_box(boxes, before + 1));
    EXPECT_EQ(boxes.boxes().back().message, ui_text("Excel ile Shopify arasında uygulanacak gerçek bir fark bulunamadı."));
}

TEST_F(SeoWorkbenchTest, ScreenshotsOfTheBrowserRulebookAndSummary) {
    open_browsers();
    select_rule("product", "ECOM.VENDOR");
    // A fixed size keeps the screenshots comparable, and pumping events lets the layout settle
    // before the picture is taken.
    app.seo_issue_groups_window->resize(1180, 760);
    testing::pump();
    testing::save_screenshot(app.seo_issue_groups_window, "seo_issue_groups");
    QDialog* rulebook = _seo_open_rulebook_for_app(app);
    // The rulebook lists 33 rules; adding or removing one means changing this number too.
    EXPECT_EQ(rulebook->findChild<QTreeView*>("seoRulebookTable")->model()->rowCount(), 33);
    testing::save_screenshot(rulebook, "seo_rulebook");
    QDialog* summary = _show_seo_summary_window_for_app(app);
    auto* sections = summary->findChild<QTreeView*>("seoSummarySections");
    // The first of the four sections repeats the product score of the browser's card, 49. The last
    // has no score, because nothing in this fixture scans it.
    ASSERT_EQ(sections->model()->rowCount(), 4);
    EXPECT_EQ(sections->model()->index(0, 1).data().toString().toStdString(), "49/100");
    EXPECT_EQ(sections->model()->index(3, 1).data().toString().toStdString(), ui_text("seo.summary.not_scanned"));
    testing::save_screenshot(summary, "seo_summary");
}

// The texts a window shows of its own (labels, buttons, list headings and the
// summary's section names), without the records' data.
std::vector<std::string> own_texts(QWidget* window) {
    std::vector<std::string> texts{window->windowTitle().toStdString()};
    for (auto* label : window->findChildren<QLabel*>()) texts.push_back(label->text().toStdString());
    for (auto* button : window->findChildren<QAbstractButton*>()) texts.push_back(button->text().toStdString());
    for (auto* combo : window->findChildren<QComboBox*>()) {
        // The items of a closed drop-down are collected too, since a user sees them after opening
        // it.
        for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i).toStdString());
    }
    for (auto* view : window->findChildren<QTreeView*>()) {
        const QAbstractItemModel* model = view->model();
        for (int c = 0; c < model->columnCount(); ++c) texts.push_back(model->headerData(c, Qt::Horizontal).toString().toStdString());
        // Rows are read from the summary's tables alone, where the first column holds section
        // names. Rows of other lists carry record titles, which stay Turkish in any interface
        // language.
        if (view->objectName().startsWith("seoSummary")) {
            for (int r = 0; r < model->rowCount(); ++r) texts.push_back(model->index(r, 0).data().toString().toStdString());
        }
    }
    return texts;
}

// A text left in Turkish: one holding a letter English does not use.
bool looks_turkish(const std::string& text) {
    // These letters take more than one byte in UTF-8, so they are searched for as strings and not
    // as single characters.
    for (const char* letter : {"ç", "ğ", "ı", "ö", "ş", "ü", "Ç", "Ğ", "İ", "Ö", "Ş", "Ü"}) {
        if (text.find(letter) != std::string::npos) return true;
    }
    return false;
}

TEST_F(SeoWorkbenchTest, TheExportChoiceSummaryAndFindingsListInTurkishAndEnglish) {
    for (const char* language : {"tr", "en"}) {
        // Set before the windows are built, because they take their texts as they are created. The
        // earlier language returns at the end of each round.
        testing::ScopedUiLanguage scoped(language);
        const std::string suffix = std::string("_") + language;
        QDialog* choice = _show_seo_export_choice_for_app(app);
        QDialog* summary = _show_seo_summary_window_for_app(app);
        SeoFindingsWindow* list = findings_window();
        testing::pump();
        // The filters read "all" from the start, as the list shows everything.
        EXPECT_EQ(list->severity_combo->currentText().toStdString(), ui_text("Tümü"));
        EXPECT_EQ(list->category_combo->currentText().toStdString(), ui_text("Tümü"));
        testing::save_screenshot(choice, "seo_export_choice" + suffix);
        testing::save_screenshot(summary, "seo_summary" + suffix);
        testing::save_screenshot(list, "seo_findings_list" + suffix);
        if (std::string(language) == "en") {
            // The list's type is spelled out because the three pointers have different classes and
            // the compiler could not deduce a common one.
            for (QWidget* window : std::initializer_list<QWidget*>{choice, summary, list}) {
                for (const auto& text : own_texts(window)) {
                    EXPECT_FALSE(looks_turkish(text)) << window->objectName().toStdString() << ": " << text;
                }
            }
        }
        // The windows are removed before the next round, so that it cannot pick up ones built in
        // the other language.
        delete choice;
        delete summary;
        delete list;
    }
}

}  // namespace
}  // namespace tessellor
