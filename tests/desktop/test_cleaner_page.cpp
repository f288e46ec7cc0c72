// The cleaner page over the fixture catalog: every finding kind listed and
// explained after a synchronisation from the fake service, the analysis on a
// worker and its result dropped for another store or newer records, search
// and group filter served from the kept findings, the selection kept through
// refreshes, and the action controls of each group.
#include "catalog_core/cleaner/cleaner_page_texts.h"
#include "catalog_core/store/secure_backend_client.h"
#include "desktop/changes/pending_model.h"
#include "desktop/store/store_session.h"
#include "tests/desktop/cleaner_test_support.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/support/fake_backend_fixture.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

using namespace testing;

// Runs the cleaner page inside a ManagerApp and compares its text variables, models and buttons
// with the interface texts and with fixed lists of finding ids. Most tests lay fixture records
// straight into the app; one goes through a whole synchronisation with the fake backend that
// CleanerSyncTest adds. Every test creates its own app and opens the page with navigation entry 7.
// The analysis finishes during later event processing, so a test waits for the list before it
// reads findings after starting a run. Listing, filters and selection then work on the findings
// that were kept.
class CleanerPageTest : public ::testing::Test {
protected:
    // A fixture member, so it exists before the app a test creates in its body and is destroyed
    // after it.
    CleanerProgramFolder folder;
};

// Texts of the page in the interface language.
std::string t(const char* key, const TextParams& params = {}) { return ui_text(key, params); }

TEST_F(CleanerPageTest, WithoutDataThePageSaysSoAndNothingCanBeStaged) {
    ManagerApp app;
    app._select_nav(7);
    CleanerPage& page = cleaner_page(app);
    // Navigation entries and tab positions are numbered differently: entry 7 opens the tab at
    // index 6.
    EXPECT_EQ(app.tabs->currentIndex(), 6);
    EXPECT_EQ(page.card_title_var.get(), t("cleaner.no_data"));
    EXPECT_EQ(page.card_detail_var.get(), t("cleaner.no_data_detail"));
    for (const TextVar* metric : {&page.metric_issues_var, &page.metric_critical_var, &page.metric_fixable_var,
                                  &page.metric_products_var}) {
        EXPECT_EQ(metric->get(), "0");
    }
    EXPECT_EQ(page.issue_model->rowCount(), 0);
    EXPECT_FALSE(page.stage_btn->isEnabled());
    EXPECT_FALSE(page.target_btn->isEnabled());
    EXPECT_FALSE(page.export_btn->isEnabled());
    EXPECT_FALSE(app.cleaner_apply_btn->isEnabled());
    EXPECT_EQ(app.cleaner_pending_var->get(), t("cleaner.pending", {{"count", "0"}}));
    // The page's own commands: its data sync and the workbook load are there
    // without data too.
    EXPECT_TRUE(page.sync_btn->isEnabled());
    EXPECT_TRUE(page.import_btn->isEnabled());
    // Opening the page without records must not start a worker run.
    EXPECT_FALSE(cleaner_analysis_running(app));
}

class CleanerSyncTest : public CleanerPageTest {
protected:
    // The lock is held until the constructor returns, so the catalog and the extra read handler
    // are both in place before a test can send a request.
    CleanerSyncTest() {
        auto guard = backend.fake.lock();
        fill_cleaner_fixture_catalog(backend.fake.catalog(FAKE_SHOP));
        // Answers the read of rule conditions with an empty list, so the synchronisation gets a
        // valid reply with no conditions in it.
        backend.fake.register_read("ManagerRuleConditions", [](ReadContext&) -> json::value {
            return json::object{{"collectionRulesConditions", json::array{}}};
        });
    }
    // Puts the app into the connected state directly, without a sign-in dialog. The user id, the
    // shop id and the client all carry the identity of the fake backend and have to match one
    // another.
    void connect(ManagerApp& app) {
        app._account_user_id.set(FAKE_USER_ID);
        app._active_shop_id.set(FAKE_SHOP_ID);
        app.client.set(std::make_shared<SecureBackendShopifyClient>(FAKE_SHOP, backend.client(), backend.sign_in()));
        app.shop_info.set(json::object{{"name", "Demo"}});
    }
    // As a fixture member it outlives the app in the test body, whose client sends its requests
    // here.
    FakeBackendFixture backend;
};

TEST_F(CleanerSyncTest, EveryFindingKindOfTheSyncedFixtureIsListedAndExplained) {
    ManagerApp app;
    BoxRecorder boxes;
    connect(app);
    app._select_nav(7);
    QTest::mouseClick(app.settings_sync_now_btn, Qt::LeftButton);
    // Two waits are needed: the first ends with the synchronisation, the one for the cleaner list
    // with the analysis of the records it brought.
    ASSERT_TRUE(pump_until([&] { return !app._settings_sync_running; }, 30000));
    ASSERT_EQ(app.cleaner_products.size(), 6u);
    ASSERT_EQ(app.collections.size(), 5u);
    ASSERT_TRUE(wait_for_cleaner_list(app));
    CleanerPage& page = cleaner_page(app);
    // The model testers stay attached for the rest of the test and check the models at each
    // change, so an inconsistent row change aborts at once instead of showing up later as a wrong
    // list.
    QAbstractItemModelTester issue_tester(page.issue_model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester affected_tester(page.affected_model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    const std::string p = "gid://shopify/Product/";
    const std::string c = "gid://shopify/Collection/";
    EXPECT_EQ(issue_list_text(app),
              t("cleaner.group.bulk") + " (4): [tag_variant:red] [tag_variant:yaz] [type_variant:kupa] "
                                        "[vendor_variant:acme] | " +
                  t("cleaner.group.choice") + " (4): [category_drift:kupa] [missing_category] [missing_type] "
                                              "[missing_vendor] | " +
                  t("cleaner.group.review") + " (10): [duplicate_barcode:111] [duplicate_sku:ab-1] "
                                              "[duplicate_collection:a 1] [duplicate_collection:yaz indirimi] "
                                              "[duplicate_product:acme kupa] [duplicate_product:canta seti] "
                                              "[empty_collections] [products_without_collections] "
                                              "[products_without_images] [variant_limit]");
    // The three groups add up: 4 + 4 + 10 = 18 findings. The 8 fixable ones are the bulk and
    // choice groups together.
    EXPECT_EQ(page.metric_issues_var.get(), "18");
    EXPECT_EQ(page.metric_critical_var.get(), "2");
    EXPECT_EQ(page.metric_fixable_var.get(), "8");
    EXPECT_EQ(page.metric_products_var.get(), "10");
    // The first finding of the first group is selected at once.
    EXPECT_EQ(selected_finding_id(app), "tag_variant:red");

    // Each finding, selected, is explained in the card with its rows.
    for (const CleanerFinding& finding : *app.cleaner_findings) {
        SCOPED_TRACE(finding.id);
        // The loop holds references into app.cleaner_findings, so it depends on a selection being
        // shown from the kept list without replacing that list.
        ASSERT_TRUE(select_finding(app, finding.id));
        const std::string_view group = _cleaner_group_key(finding);
        EXPECT_EQ(page.card_title_var.get(), _cleaner_list_title(finding));
        EXPECT_EQ(page.card_hint_var.get(), _cleaner_group_description(group));
        EXPECT_EQ(page.card_detail_var.get(), cleaner_card_detail(finding));
        // The detail text is looked for inside the card as well, so the card may add to it but not
        // drop it.
        EXPECT_NE(page.card_detail_var.get().find(_cleaner_detail(finding)), std::string::npos);
        EXPECT_EQ(affected_rows(app).size(), finding.affected_ids.size());
        EXPECT_EQ(page.target_btn->isEnabled(), finding.fixable);
        const int selected = static_cast<int>(cleaner_selected_affected_ids(app).size());
        // Bulk findings come with all their rows selected, ready to stage. In the choice and
        // review groups the user has to pick rows, so the expected number is 0.
        EXPECT_EQ(selected, group == cleaner_group::BULK ? static_cast<int>(finding.affected_ids.size()) : 0);
    }

    // Rows with the store's ids and the current values of the stored records.
    ASSERT_TRUE(select_finding(app, "category_drift:kupa"));
    const std::string choose = t("cleaner.new.choose_category");
    // The columns are id, title, current value and new value. The finding needs a choice and has
    // no target yet, so the last column asks for a category instead of proposing one.
    EXPECT_EQ(affected_rows(app), (std::vector<std::vector<std::string>>{
                                      {p + "1", "Acme Kupa", "Home > Mugs", choose},
                                      {p + "2", "Acme Kupa Mavi", "Home > Mugs", choose},
                                      {p + "3", "Çanta Seti", "Bags", choose}}));
    // The store counts the products of every collection (c4 holds none).
    ASSERT_TRUE(select_finding(app, "empty_collections"));
    const std::string empty = t("cleaner.collection.summary", {{"count", "0"}, {"handle", "—"}});
    EXPECT_EQ(affected_rows(app), (std::vector<std::vector<std::string>>{
                                      {c + "2", "yaz indirimi", empty, t("cleaner.new.manual_review")},
                                      {c + "4", "A-1", empty, t("cleaner.new.manual_review")}}));
    ASSERT_TRUE(select_finding(app, "variant_limit"));
    // Column 2 is the current value. For this finding it sets the one variant that was loaded
    // against the three the product should have.
    EXPECT_EQ(affected_rows(app)[0][2], t("cleaner.variant.loaded", {{"loaded", "1"}, {"expected", "3"}}));
    EXPECT_TRUE(boxes.boxes().size() == 1u) << "only the synchronisation's box";
}

TEST_F(CleanerPageTest, SearchAndGroupFilterAreServedFromTheKeptFindings) {
    ManagerApp app;
    app._select_nav(7);
    install_cleaner_fixture(app);
    CleanerPage& page = cleaner_page(app);
    // Kept to compare later: as long as the page holds this same listing, filtering was served
    // from it and no new analysis result took its place.
    const CleanerListingPtr listing = page.listing;
    ASSERT_TRUE(listing);

    // Typing waits for a pause, then filters without a new analysis.
    page.search_entry->setFocus();
    QTest::keyClicks(page.search_entry, "acme");
    // Read straight after typing and before events are pumped, so all three groups are still
    // there; the filter has not run yet.
    EXPECT_EQ(page.issue_model->groups().size(), 3u);
    ASSERT_TRUE(pump_until([&] { return page.issue_model->groups().size() == 2; }, 2000));
    EXPECT_FALSE(cleaner_analysis_running(app));
    EXPECT_EQ(page.listing, listing);
    // The numbers in brackets count what passes the filter: the bulk group falls from 4 to 1, the
    // review group from 10 to 1, and the choice group disappears.
    EXPECT_EQ(issue_list_text(app), t("cleaner.group.bulk") + " (1): [vendor_variant:acme] | " +
                                        t("cleaner.group.review") + " (1): [duplicate_product:acme kupa]");
    EXPECT_EQ(page.metric_issues_var.get(), "18");  // metrics count every finding

    // A search that matches nothing.
    page.search_entry->clear();
    QTest::keyClicks(page.search_entry, "zzzz");
    ASSERT_TRUE(pump_until([&] { return page.issue_model->rowCount() == 0; }, 2000));
    // An empty search result uses the text for no issue; the one for no data is kept for a page
    // without records.
    EXPECT_EQ(page.card_title_var.get(), t("cleaner.no_issue"));
    EXPECT_EQ(page.card_detail_var.get(), t("cleaner.no_issue_detail"));
    EXPECT_FALSE(page.stage_btn->isEnabled());
    EXPECT_EQ(button_caption(page.stage_btn), t("cleaner.stage.no_selection"));

    // Punctuation alone lists everything; the group filter narrows it.
    page.search_entry->clear();
    QTest::keyClicks(page.search_entry, "?!");
    // The top-level rows are the groups, so 3 means that the whole list is back.
    ASSERT_TRUE(pump_until([&] { return page.issue_model->rowCount() == 3; }, 2000));
    app._detail_filters["cleaner"].toggle->click();
    EXPECT_FALSE(page.filter_details->isHidden());
    page.group_filter_combo->setCurrentIndex(2);  // choice
    // Qt emits activated only when a user picks an entry. Setting the index from code changes the
    // value alone, so the signal is sent by hand to make the page apply the filter.
    emit page.group_filter_combo->activated(2);
    EXPECT_EQ(issue_list_text(app), t("cleaner.group.choice") + " (4): [category_drift:kupa] [missing_category] "
                                                                "[missing_type] [missing_vendor]");
    // The first finding of the narrowed list is selected, as after a fresh analysis.
    EXPECT_EQ(selected_finding_id(app), "category_drift:kupa");
    EXPECT_EQ(page.listing, listing);
}

// Records without any problem: the card says no issue was found, not that
// there is no data.
TEST_F(CleanerPageTest, ACleanCatalogShowsNoIssueAndNothingToStage) {
    ManagerApp app;
    app._select_nav(7);
    CleanerPage& page = cleaner_page(app);
    // One product with vendor, type and category filled raises none of the missing-value findings,
    // and with no second product there is nothing to differ from or duplicate. Images and
    // collections are absent from the record, which raises no finding either.
    install_catalog_list(app.cleaner_products, &app.cleaner_by_id,
                         RecordList{record(json::object{{"id", "p1"}, {"title", "Kupa"}, {"vendor", "Acme"},
                                                        {"productType", "Kupa"},
                                                        {"category", json::object{{"id", "gid://cat/1"}}}})});
    page.analyze_btn->click();
    ASSERT_TRUE(wait_for_cleaner_list(app));
    EXPECT_EQ(page.issue_model->rowCount(), 0);
    EXPECT_EQ(page.card_title_var.get(), t("cleaner.no_issue"));
    EXPECT_EQ(page.card_detail_var.get(), t("cleaner.no_issue_detail"));
    EXPECT_EQ(page.metric_issues_var.get(), "0");
    // One product was analysed and the number is still 0, so this metric does not count the loaded
    // products but depends on what the findings affect.
    EXPECT_EQ(page.metric_products_var.get(), "0");
    EXPECT_FALSE(page.stage_btn->isEnabled());
    EXPECT_FALSE(page.target_btn->isEnabled());
    EXPECT_FALSE(page.export_btn->isEnabled());
}

TEST_F(CleanerPageTest, ARefreshKeepsTheSelectedFindingAndResetsItsTarget) {
    ManagerApp app;
    BoxRecorder boxes;
    app._select_nav(7);
    install_cleaner_fixture(app);
    CleanerPage& page = cleaner_page(app);
    ASSERT_TRUE(select_finding(app, "vendor_variant:acme"));
    // A target set by the user, different from both spellings in the records, so it is plain below
    // whether it survived.
    page.set_target(cleaner_value_target("Acme Ltd"));
    EXPECT_EQ(page.cleaner_target_display_var.get(), "Acme Ltd");

    // New records: analysed again on the worker; the finding is still listed
    // (its affected records changed) and stays selected, its target reset.
    RecordList products = cleaner_fixture_products();
    products.push_back(record(json::object{{"id", "p7"}, {"title", "Yeni"}, {"vendor", "ACME"}}));
    install_catalog_list(app.cleaner_products, &app.cleaner_by_id, products);
    page.analyze_btn->click();
    // The click returns while the analysis is still running; until it ends the page has nothing
    // new to show.
    EXPECT_TRUE(cleaner_analysis_running(app));
    ASSERT_TRUE(wait_for_cleaner_list(app));
    // Three products now hold ACME and three Acme: ACME wins the tie.
    EXPECT_EQ(selected_finding_id(app), "vendor_variant:acme");
    // The finding keeps its id while its direction turns round. Before, p3 and p4 were to become
    // Acme; now ACME is the proposed form and the three products with Acme are the affected ones.
    EXPECT_EQ(affected_rows(app).size(), 3u);
    EXPECT_EQ(page.cleaner_target_display_var.get(), "ACME");
    // The value that would be staged is checked next to the displayed text, since the two are held
    // separately.
    EXPECT_EQ(page.cleaner_target_value, "ACME");
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(CleanerPageTest, AnAnalysisOfReplacedRecordsOrOfAnotherStoreIsNeverShown) {
    ManagerApp app;
    verify_tenant(app, "alpha.myshopify.com");
    app._select_nav(7);
    install_catalog_list(app.cleaner_products, &app.cleaner_by_id, cleaner_fixture_products());
    install_catalog_list(app.collections, &app.collection_by_id, cleaner_fixture_collections());
    _refresh_cleaner_list_for_app(app);
    // The rest of this step means something only if the first run has not ended yet; otherwise
    // there would be no outdated result to drop.
    ASSERT_TRUE(cleaner_analysis_running(app));
    // Before the result arrives the records are replaced: it is analysed again.
    RecordList fewer = cleaner_fixture_products();
    // Keeps the first two products, p1 and p2. A finding that names another id would come from the
    // first run, which was started over the full lists.
    fewer.resize(2);
    install_catalog_list(app.cleaner_products, &app.cleaner_by_id, fewer);
    install_catalog_list(app.collections, &app.collection_by_id, {});
    _refresh_cleaner_list_for_app(app);
    ASSERT_TRUE(wait_for_cleaner_list(app));
    for (const auto& finding : *app.cleaner_findings) {
        for (const auto& id : finding.affected_ids) EXPECT_TRUE(id == "p1" || id == "p2") << finding.id;
    }
    // The cache is asked with the exact pair of lists, products and collections, so this shows
    // that the result was kept for the replaced records.
    EXPECT_TRUE(app.cleaner_findings_cache->cached(fewer, {}));

    // Another store while the analysis runs: nothing of the old one is shown or kept.
    install_catalog_list(app.cleaner_products, &app.cleaner_by_id, cleaner_fixture_products());
    _refresh_cleaner_list_for_app(app);
    ASSERT_TRUE(cleaner_analysis_running(app));
    // Copied before the reset below empties the app's list, so that the cache can still be asked
    // about the records of the old store.
    const RecordList analysed = app.cleaner_products;
    // The tenant changes first and the session state is reset after it, both while the worker is
    // still busy with the old store's records.
    verify_tenant(app, "beta.myshopify.com", "user-1", "shop-b");
    _reset_store_session_state_for_app(app);
    ASSERT_TRUE(pump_until([&] { return !cleaner_analysis_running(app); }, 10000));
    // The end of the run may leave events queued; they are handled here, so a late result would
    // have its chance to appear before the checks.
    pump();
    EXPECT_TRUE(app.cleaner_findings && app.cleaner_findings->empty());
    EXPECT_EQ(cleaner_page(app).issue_model->rowCount(), 0);
    EXPECT_EQ(cleaner_page(app).card_title_var.get(), t("cleaner.no_data"));
    // app.collections was emptied above, so the interrupted run had these products and no
    // collections as its input. The next line asks with the fixture's collections too, so neither
    // pair may have been kept.
    EXPECT_FALSE(app.cleaner_findings_cache->cached(analysed, {}));
    EXPECT_FALSE(app.cleaner_findings_cache->cached(analysed, cleaner_fixture_collections()));
}

TEST_F(CleanerPageTest, ActionControlsOfEachGroup) {
    ManagerApp app;
    app._select_nav(7);
    install_cleaner_fixture(app);
    CleanerPage& page = cleaner_page(app);
    QAbstractItemModelTester tester(page.affected_model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // A bulk finding: every row selected and the canonical form ready.
    ASSERT_TRUE(select_finding(app, "vendor_variant:acme"));
    // No row was clicked: selecting a bulk finding selects its rows by itself, and the canonical
    // form serves as the target, so staging is possible at once.
    EXPECT_EQ(cleaner_selected_affected_ids(app), (std::vector<std::string>{"p3", "p4"}));
    EXPECT_TRUE(page.stage_btn->isEnabled());
    EXPECT_EQ(button_caption(page.stage_btn), t("cleaner.stage.selected", {{"count", "2"}}));
    EXPECT_EQ(page.selected_count_var.get(), t("cleaner.selected_count", {{"count", "2"}}));
    EXPECT_EQ(button_caption(page.target_btn), t("cleaner.target.choose"));
    EXPECT_EQ(affected_rows(app)[0][3], "Acme");
    page.clear_selection_btn->click();
    EXPECT_FALSE(page.stage_btn->isEnabled());
    // Staging needs rows as well as a target. The target is still there, so the missing selection
    // alone disables the button.
    EXPECT_EQ(button_caption(page.stage_btn), t("cleaner.stage.no_selection"));
    page.select_all_btn->click();
    EXPECT_TRUE(page.stage_btn->isEnabled());

    // A choice finding: nothing selected, no target yet.
    ASSERT_TRUE(select_finding(app, "missing_category"));
    EXPECT_TRUE(cleaner_selected_affected_ids(app).empty());
    EXPECT_EQ(button_caption(page.stage_btn), t("cleaner.stage.no_selection"));
    EXPECT_EQ(button_caption(page.target_btn), t("cleaner.target.choose_category"));
    EXPECT_EQ(page.cleaner_target_display_var.get(), t("cleaner.target.none"));
    select_affected(app, {"p5"});
    // The opposite case: a row is selected but no target is chosen. The caption names what is
    // missing, first the selection and then the target.
    EXPECT_FALSE(page.stage_btn->isEnabled());
    EXPECT_EQ(button_caption(page.stage_btn), t("cleaner.stage.choose_target"));

    // A review finding: nothing to stage, in any row.
    ASSERT_TRUE(select_finding(app, "duplicate_sku:ab-1"));
    // A review finding can't be fixed from this page, so the target button is disabled too and the
    // new value column tells the user to check by hand.
    EXPECT_FALSE(page.target_btn->isEnabled());
    EXPECT_FALSE(page.stage_btn->isEnabled());
    EXPECT_EQ(button_caption(page.stage_btn), t("cleaner.stage.review"));
    EXPECT_EQ(page.cleaner_target_display_var.get(), t("cleaner.new.manual_review"));
    for (const auto& row : affected_rows(app)) EXPECT_EQ(row[3], t("cleaner.new.manual_review"));

    // A group row selects no finding.
    page.issue_tree->selectionModel()->setCurrentIndex(page.issue_model->index(0, 0),
                                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The row at the top level is a group heading, not a finding. The card then asks for a
    // selection, although the list has findings in it.
    EXPECT_EQ(_selected_cleaner_finding_for_app(app), nullptr);
    EXPECT_EQ(page.card_title_var.get(), t("cleaner.select_prompt"));
}

TEST_F(CleanerPageTest, RegisteredCommandsEnableTheirButtonsAndRunFromThem) {
    ManagerApp app;
    app._select_nav(7);
    CleanerPage& page = cleaner_page(app);
    std::vector<std::string> ran;
    CleanerCommands commands;
    commands.sync = [&] { ran.push_back("sync"); };
    // Takes the first selected row, so a test has to select an affected record before it runs this
    // command.
    commands.open_affected = [&] { ran.push_back("open " + cleaner_selected_affected_ids(app).front()); };
    commands.export_affected = [&] { ran.push_back("export " + selected_finding_id(app)); };
    commands.import_excel = [&] { ran.push_back("import"); };
    _set_cleaner_commands_for_app(app, std::move(commands));
    // Registering the commands is enough for these three buttons; they do not wait for records,
    // while the export needs a finding to write.
    EXPECT_TRUE(page.sync_btn->isEnabled());
    EXPECT_TRUE(page.import_btn->isEnabled());
    EXPECT_TRUE(page.open_btn->isEnabled());
    EXPECT_FALSE(page.export_btn->isEnabled());  // no finding shown without data

    install_cleaner_fixture(app);
    ASSERT_TRUE(select_finding(app, "vendor_variant:acme"));
    EXPECT_TRUE(page.export_btn->isEnabled());
    page.sync_btn->click();
    page.import_btn->click();
    page.export_btn->click();
    // The bulk finding had p3 and p4 selected. Narrowing the selection to p4 makes the opened id
    // tell the two apart, since front() would otherwise give p3.
    select_affected(app, {"p4"});
    page.open_btn->click();
    const QModelIndex row = page.affected_model->index(0, 0);
    // Emitting the signal does not move the selection as a real double click would. The row passed
    // is the first one, p3, yet p4 is opened, because the command reads the selection and not the
    // clicked row.
    emit page.affected_tree->doubleClicked(row);
    EXPECT_EQ(ran, (std::vector<std::string>{"sync", "import", "export vendor_variant:acme", "open p4", "open p4"}));
}

}  // namespace
}  // namespace tessellor
