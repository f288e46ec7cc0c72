// Staging a cleaner fix from the page: the confirmation, the plans with their
// payloads and diff rows in the pending set, the pending controls and the
// staged marks of the issue list; the value dialog and the category chooser
// as the target; a second fix of one field, tag fixes that build on each
// other, and the fixed merge keys in an English interface.
#include "catalog_core/cleaner/cleaner_page_texts.h"
#include "catalog_core/pending/pending_map.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/changes/pending_model.h"
#include "desktop/products/category_chooser.h"
#include "desktop/products/category_list_model.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/page_scaffolding.h"
#include "desktop/store/store_session.h"
#include "desktop/tools/cleaner_value_dialog.h"
#include "tests/desktop/cleaner_test_support.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/desktop/screenshot_support.h"
#include "tests/support/json_text.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

using namespace testing;

// Expected texts come from the same lookup the page uses, so the checks follow the interface
// language. Tests that need one particular language compare with literals instead.
std::string t(const char* key, const TextParams& params = {}) { return ui_text(key, params); }

// Every test starts on a page that already holds the fixture's findings, selects one by its id,
// stages it and then reads the pending set and the message boxes back. The helpers return plain
// strings, so a whole payload or diff is compared at once and an unexpected extra field fails the
// test too.
class CleanerStagingTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<ManagerApp>();
        app->_select_nav(7);
        install_cleaner_fixture(*app);
    }
    void TearDown() override {
        // The handler from answer_value_dialogs captures this fixture, so it is taken out before
        // the fixture goes away.
        set_dialog_handler(previous_dialogs);
        app.reset();
    }

    // The value dialog answers with these texts in turn (nothing: cancelled).
    void answer_value_dialogs(std::vector<std::optional<std::string>> answers) {
        // The request is recorded before the answer is picked, so the first call sees size 1 and
        // takes answers[0]. With three answers a fourth request gets nullopt, which counts as a
        // cancel. The list is captured by copy because the parameter is gone once this method
        // returns. Use it once per test: dialogs is not reset, so a second list would be read from
        // the wrong position.
        previous_dialogs = set_dialog_handler([this, answers](const DialogRequest& r) {
            dialogs.push_back(r);
            return dialogs.size() <= answers.size() ? answers[dialogs.size() - 1] : std::nullopt;
        });
    }

    // A product without a plan gives an empty string, so a missing plan shows up as a failed
    // comparison instead of a null dereference.
    std::string payload_of(const std::string& id) {
        const PendingPlan* plan = find_pending_plan(app->product_pending, id);
        return plan ? line(plan->at("payload")) : std::string();
    }
    std::string diff_of(const std::string& id) {
        const PendingPlan* plan = find_pending_plan(app->product_pending, id);
        return plan ? line(plan->at("diff")) : std::string();
    }
    // The action cell of the finding's issue row.
    std::string action_of(const std::string& finding_id) {
        // The lookup goes through the model by finding id, so the tests don't depend on the order
        // of the issue list.
        const QModelIndex index = cleaner_page(*app).issue_model->index_of_finding(finding_id);
        return ss(index.siblingAtColumn(CleanerIssueModel::ACTION).data().toString());
    }

    // Declared before app, so it is built first and destroyed last; the app lives entirely within
    // the folder's lifetime.
    CleanerProgramFolder folder;
    std::unique_ptr<ManagerApp> app;
    std::vector<DialogRequest> dialogs;
    DialogHandler previous_dialogs;
};

TEST_F(CleanerStagingTest, ABulkFixStagesOnePlanPerProductAfterTheConfirmation) {
    // The first staging is answered with no; the same recorder is switched to yes further down,
    // and the boxes it has recorded stay in its list.
    BoxRecorder boxes(MessageBoxAnswer::no);
    CleanerPage& page = cleaner_page(*app);
    ASSERT_TRUE(select_finding(*app, "vendor_variant:acme"));
    stage_and_wait(*app);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].kind, MessageBoxKind::yes_no);
    EXPECT_EQ(boxes.boxes()[0].title, t("cleaner.title"));
    // The finding brings its own target, Acme, and both of its products are already selected, so
    // no dialog or row selection comes before this question.
    EXPECT_EQ(boxes.boxes()[0].message, t("cleaner.missing.confirm", {{"count", "2"}, {"target", "Acme"}}));
    // Declined: nothing staged, selection and target kept.
    EXPECT_TRUE(app->product_pending.empty());
    EXPECT_EQ(cleaner_selected_affected_ids(*app).size(), 2u);
    EXPECT_EQ(page.cleaner_target_value, "Acme");

    boxes.answer(MessageBoxAnswer::yes);
    stage_and_wait(*app);
    // The count runs over both attempts: box 0 is the declined question, box 1 the accepted one
    // and box 2 the report.
    ASSERT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.boxes()[2].kind, MessageBoxKind::info);
    EXPECT_EQ(boxes.boxes()[2].title, t("cleaner.prepared.title"));
    EXPECT_EQ(boxes.boxes()[2].message, t("cleaner.prepared.message", {{"count", "2"}}));
    // The payload holds the id and the one changed field, nothing else of the product.
    EXPECT_EQ(payload_of("p3"), R"({"id": "p3", "vendor": "Acme"})");
    EXPECT_EQ(payload_of("p4"), R"({"id": "p4", "vendor": "Acme"})");
    EXPECT_EQ(diff_of("p3"), R"([{"label": "Marka", "old": "ACME", "new": "Acme", "excel": "Marka"}])");
    EXPECT_EQ(json::get_string(*find_pending_plan(app->product_pending, "p4"), "title"), "canta-seti");

    // The pending controls and the list's staged mark follow.
    EXPECT_EQ(app->cleaner_pending_var->get(), t("cleaner.pending", {{"count", "2"}}));
    EXPECT_TRUE(app->cleaner_apply_btn->isEnabled());
    EXPECT_EQ(button_caption(app->cleaner_apply_btn), t("cleaner.apply_pending") + " (2)");
    EXPECT_EQ(action_of("vendor_variant:acme"),
              t("cleaner.action.bulk") + " • " + t("cleaner.staged.mark", {{"count", "2"}, {"field", "Marka"}}));
    // Staging a vendor value must not mark findings at large; this one keeps its plain action
    // text.
    EXPECT_EQ(action_of("missing_vendor"), t("cleaner.action.choose"));
    EXPECT_NE(page.card_detail_var.get().find(t("cleaner.staged.detail", {{"count", "2"}, {"field", "Marka"}})),
              std::string::npos);
    // The finding stays listed with the stored values (the records are not overlaid).
    EXPECT_EQ(affected_rows(*app)[0][2], "ACME");
}

TEST_F(CleanerStagingTest, AChoiceFindingTakesItsValueFromTheDialog) {
    BoxRecorder boxes;
    CleanerPage& page = cleaner_page(*app);
    ASSERT_TRUE(select_finding(*app, "missing_type"));
    // One answer per click on the target button: a cancel, a text of blanks only, and a text with
    // surplus spaces. The third is used only after the refusals have been checked.
    answer_value_dialogs({std::nullopt, std::string("   "), std::string("  Kupa   Seti ")});

    page.target_btn->click();  // cancelled
    page.target_btn->click();  // confirmed empty
    // A cancel and a blank text end the same way, with no target set.
    EXPECT_EQ(page.cleaner_target_display_var.get(), t("cleaner.target.none"));
    EXPECT_TRUE(page.cleaner_target_value.empty());
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].title, t("cleaner.choose.title"));
    EXPECT_EQ(dialogs[0].prompt, _cleaner_list_title(*_selected_cleaner_finding_for_app(*app)));

    // Staging without a selected row, then without a target, is refused.
    _stage_cleaner_selected_for_app(*app);
    // At the first call both the row and the target are missing and the message names the row, so
    // the selection is checked first. With p4 selected the second call gets as far as the target.
    // Both refusals show their box at once, without a worker to wait for.
    select_affected(*app, {"p4"});
    EXPECT_EQ(button_caption(page.stage_btn), t("cleaner.stage.choose_target"));
    _stage_cleaner_selected_for_app(*app);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].message, t("cleaner.missing.selection_required"));
    EXPECT_EQ(boxes.boxes()[1].message, t("cleaner.target.required"));

    page.target_btn->click();
    // The text is trimmed and inner runs of blanks become one space: "  Kupa   Seti " turns into
    // "Kupa Seti". The stored payload below has this form as well.
    EXPECT_EQ(page.cleaner_target_display_var.get(), "Kupa Seti");
    // Column 3 of an affected row shows the value the fix would write; column 2 holds the stored
    // one.
    EXPECT_EQ(affected_rows(*app)[0][3], "Kupa Seti");
    EXPECT_EQ(button_caption(page.stage_btn), t("cleaner.stage.selected", {{"count", "1"}}));
    stage_and_wait(*app);
    EXPECT_EQ(payload_of("p4"), R"({"id": "p4", "productType": "Kupa Seti"})");
    // A field that had no value is shown as a dash in the diff, not as an empty text.
    EXPECT_EQ(diff_of("p4"), R"([{"label": "Ürün Tipi", "old": "—", "new": "Kupa Seti", "excel": "Product Type"}])");

    // Staged again: the product already holds the target once staged.
    stage_and_wait(*app);
    EXPECT_EQ(boxes.boxes().back().message, t("cleaner.no_changes"));
}

TEST_F(CleanerStagingTest, TheValueDialogStartsWithTheTargetAndOffersTheWrittenForms) {
    const CleanerFinding& finding = *std::find_if(app->cleaner_findings->begin(), app->cleaner_findings->end(),
                                                  [](const CleanerFinding& f) { return f.id == "tag_variant:red"; });
    CleanerValueDialog dialog(app.get(), finding, "");
    EXPECT_EQ(ss(dialog.windowTitle()), t("cleaner.choose.title"));
    EXPECT_EQ(dialog.size(), QSize(520, 220));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.value_box->count(), 3);
    // The target passed in is empty, so the box starts with the finding's canonical form.
    EXPECT_EQ(ss(dialog.value_box->currentText()), "Red");
    // A target already chosen wins over the canonical form and is trimmed first.
    EXPECT_EQ(CleanerValueDialog::initial_value(finding, "  Kırmızı  "), "Kırmızı");
    CleanerFinding bare = finding;
    // The remaining fallbacks in turn: without a canonical form one of the written forms is used,
    // here RED, and without any written form the box starts empty.
    bare.canonical.clear();
    EXPECT_EQ(CleanerValueDialog::initial_value(bare, ""), "RED");
    bare.variants.clear();
    EXPECT_EQ(CleanerValueDialog::initial_value(bare, ""), "");
    dialog.value_box->setEditText(" Koyu   Kırmızı ");
    // The typed text gets the same clean-up as a value taken from the dialog on the page: outer
    // blanks go, inner runs shrink to one.
    EXPECT_EQ(dialog.chosen_text(), "Koyu Kırmızı");
    dialog.show();
    pump();
    save_screenshot(&dialog, "window_cleaner_value_dialog");
}

TEST_F(CleanerStagingTest, ASecondFixOfAStagedFieldIsMarkedAndNamedInTheConfirmation) {
    BoxRecorder boxes;
    // A vendor staged elsewhere (the product editor) for one of the records.
    PendingPlan edited{{"id", "p3"},
                       {"title", "Çanta Seti"},
                       {"payload", json::object{{"id", "p3"}, {"vendor", "Foo"}}},
                       {"diff", json::array{make_diff_entry("Marka", "ACME", "Foo", "Marka")}}};
    // The list is marked although no cleaner fix has run, since the mark is read from the pending
    // set whoever staged the plan. It counts 1 because only p3 of the finding's two products has a
    // vendor pending.
    _stage_replaced_plan_for_app(*app, "product", edited);
    EXPECT_EQ(action_of("vendor_variant:acme"),
              t("cleaner.action.bulk") + " • " + t("cleaner.staged.mark", {{"count", "1"}, {"field", "Marka"}}));

    ASSERT_TRUE(select_finding(*app, "vendor_variant:acme"));
    stage_and_wait(*app);
    ASSERT_FALSE(boxes.boxes().empty());
    // The question carries two counts: 2 products get the fix, and for 1 of them, p3, it replaces
    // the staged Foo.
    EXPECT_EQ(boxes.boxes()[0].message,
              t("cleaner.missing.confirm", {{"count", "2"}, {"target", "Acme"}}) + "\n\n" +
                  t("cleaner.missing.confirm_replaces", {{"count", "1"}, {"field", "Marka"}}));
    EXPECT_EQ(payload_of("p3"), R"({"id": "p3", "vendor": "Acme"})");
    // The old value is the stored ACME and not the replaced Foo, and there is one row for the
    // field, so the diff still describes the change against the store.
    EXPECT_EQ(diff_of("p3"), R"([{"label": "Marka", "old": "ACME", "new": "Acme", "excel": "Marka"}])");

    // Withdrawn elsewhere: the marks follow.
    remove_pending_entries(app->product_pending, {"p3", "p4"});
    // Removing entries changes only the map it is given; this refresh brings the marks of the
    // issue list up to date.
    _update_pending_controls(*app, "product");
    EXPECT_EQ(action_of("vendor_variant:acme"), t("cleaner.action.bulk"));
}

TEST_F(CleanerStagingTest, TwoTagFixesOfOneProductAreBothStaged) {
    BoxRecorder boxes;
    ASSERT_TRUE(select_finding(*app, "tag_variant:red"));
    stage_and_wait(*app);
    // A tag fix writes the complete tag list, so the untouched yaz has to be carried along with
    // the corrected Red.
    EXPECT_EQ(payload_of("p1"), R"({"id": "p1", "tags": ["Red", "yaz"]})");
    EXPECT_EQ(action_of("tag_variant:yaz"),
              t("cleaner.action.bulk") + " • " + t("cleaner.staged.mark", {{"count", "1"}, {"field", "Etiketler"}}));

    ASSERT_TRUE(select_finding(*app, "tag_variant:yaz"));
    stage_and_wait(*app);
    // Boxes 0 and 1 are the question and the report of the first fix, which makes this the second
    // question. Tags are a list, so the text speaks of building on the staged change, where a
    // vendor, being a single value, is replaced.
    EXPECT_EQ(boxes.boxes()[2].message,
              t("cleaner.missing.confirm", {{"count", "1"}, {"target", "Yaz"}}) + "\n\n" +
                  t("cleaner.missing.confirm_builds_on", {{"count", "1"}, {"field", "Etiketler"}}));
    // The second fix starts from the staged list Red, yaz. Starting from the stored red, yaz would
    // bring back the lower-case red and lose the first fix.
    EXPECT_EQ(payload_of("p1"), R"({"id": "p1", "tags": ["Red", "Yaz"]})");
    // Both corrections share one row, from the stored list straight to the final one.
    EXPECT_EQ(diff_of("p1"), R"([{"label": "Etiketler", "old": "red, yaz", "new": "Red, Yaz", "excel": "Etiketler"}])");
}

TEST_F(CleanerStagingTest, AFixWorkedOutWhilePlansChangedIsWorkedOutAgainAndAnotherStoreGetsNothing) {
    BoxRecorder boxes;
    ASSERT_TRUE(select_finding(*app, "tag_variant:red"));
    // No events are pumped between this click and the merge below, so the run is still open when
    // the plans change under it.
    cleaner_page(*app).stage_btn->click();
    ASSERT_TRUE(cleaner_staging_running(*app));
    EXPECT_FALSE(cleaner_page(*app).stage_btn->isEnabled());
    // A tag change staged elsewhere before the worker's result arrives.
    const json::array tags{"red", "yaz", "kampanya"};
    _stage_merged_plan_for_app(
        *app, "product",
        PendingPlan{{"id", "p1"},
                    {"payload", json::object{{"id", "p1"}, {"tags", tags}}},
                    {"diff", json::array{make_diff_entry("Etiketler", "red, yaz", "red, yaz, kampanya", "Etiketler")}}});
    ASSERT_TRUE(pump_until([&] { return !cleaner_staging_running(*app); }, 10000));
    ASSERT_EQ(boxes.boxes().size(), 2u);  // one confirmation, one report
    // The question already counts p1 as having staged tags, although that plan came after the
    // click. The plans are therefore compared and reworked before the user is asked, and the user
    // is asked once.
    EXPECT_EQ(boxes.boxes()[0].message,
              t("cleaner.missing.confirm", {{"count", "2"}, {"target", "Red"}}) + "\n\n" +
                  t("cleaner.missing.confirm_builds_on", {{"count", "1"}, {"field", "Etiketler"}}));
    // Only red is rewritten; yaz and the newly staged kampanya survive. A result based on the
    // plans at the time of the click would have dropped kampanya.
    EXPECT_EQ(payload_of("p1"), R"({"id": "p1", "tags": ["Red", "yaz", "kampanya"]})");
    EXPECT_EQ(payload_of("p3"), R"({"id": "p3", "tags": ["Red"]})");
    EXPECT_TRUE(cleaner_page(*app).stage_btn->isEnabled());

    // The store changes while a fix is worked out: nothing is asked or staged.
    verify_tenant(*app, "alpha.myshopify.com");
    ASSERT_TRUE(select_finding(*app, "vendor_variant:acme"));
    cleaner_page(*app).stage_btn->click();
    ASSERT_TRUE(cleaner_staging_running(*app));
    // The run was started for the alpha store. Switching the tenant and resetting the session
    // while it is open leaves its result without a store to belong to.
    verify_tenant(*app, "beta.myshopify.com", "user-1", "shop-b");
    _reset_store_session_state_for_app(*app);
    ASSERT_TRUE(pump_until([&] { return !cleaner_staging_running(*app); }, 10000));
    // One more round of events lets anything still queued run before the checks that nothing
    // happened.
    pump();
    EXPECT_TRUE(app->product_pending.empty());
    // Still the two boxes of the first run: no question and no report were added.
    EXPECT_EQ(boxes.boxes().size(), 2u);
}

TEST_F(CleanerStagingTest, ACategoryFixTakesTheChoiceOfTheCategoryChooser) {
    BoxRecorder boxes;
    CleanerPage& page = cleaner_page(*app);
    ASSERT_TRUE(select_finding(*app, "category_drift:kupa"));
    TaxonomyCategory picked;
    // The click on the target button below blocks in the modal chooser, so the choice has to be
    // queued beforehand; the timer fires inside the chooser's own event loop. Capturing by
    // reference works because picked and the page outlive that click.
    QTimer::singleShot(0, [&] {
        auto* chooser = dynamic_cast<CategoryChooserDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        // The taxonomy is not there as soon as the chooser opens, so the first row can be taken
        // only once it is ready and has results.
        ASSERT_TRUE(pump_until([&] { return chooser->taxonomy_ready() && chooser->result_model->rowCount() > 0; }, 5000));
        picked = chooser->result_model->categories().front();
        chooser->_choose();
    });
    page.target_btn->click();
    // A failed ASSERT inside the lambda leaves only the lambda. This check stops the test itself
    // when no category was copied.
    ASSERT_FALSE(picked.id.empty());
    // A category target is kept by its id, with the name used for display only, and the text value
    // stays empty.
    EXPECT_EQ(page.cleaner_target_category_id, picked.id);
    EXPECT_EQ(page.cleaner_target_display_var.get(), picked.name);
    EXPECT_TRUE(page.cleaner_target_value.empty());
    EXPECT_EQ(affected_rows(*app)[0][3], picked.name);

    // The rows are selected explicitly here; then each of the three products gets a plan.
    page.select_all_btn->click();
    stage_and_wait(*app);
    ASSERT_EQ(app->product_pending.size(), 3u);
    // The payload carries the category's id while the diff shows its name. The row's label and its
    // merge key are also different texts here.
    EXPECT_EQ(payload_of("p2"), line(json::object{{"id", "p2"}, {"category", picked.id}}));
    EXPECT_EQ(diff_of("p3"),
              line(json::array{make_diff_entry("Shopify Kategorisi", "Bags", picked.name, "Shopify Kategori")}));

    // A chooser closed without a choice keeps the target.
    QTimer::singleShot(0, [&] {
        if (auto* chooser = dynamic_cast<CategoryChooserDialog*>(QApplication::activeModalWidget())) chooser->reject();
    });
    page.target_btn->click();
    EXPECT_EQ(page.cleaner_target_category_id, picked.id);
}

TEST_F(CleanerStagingTest, TheMergeKeysStayFixedInAnEnglishInterface) {
    // The language is saved between two apps: the one from SetUp goes first, and the new one
    // starts with the English profile. The fixture's findings went with the old app and are
    // installed again.
    app.reset();
    save_store_profile(json::object{{"language", "en"}});
    app = std::make_unique<ManagerApp>();
    app->_select_nav(7);
    install_cleaner_fixture(*app);
    BoxRecorder boxes;
    EXPECT_EQ(cleaner_page(*app).metric_issues_var.get(), "18");
    // A literal on purpose: comparing two looked-up texts would pass in either language, while
    // this proves that the switch took effect.
    EXPECT_EQ(t("cleaner.title"), "Catalog Cleaner");
    ASSERT_TRUE(select_finding(*app, "type_variant:kupa"));
    stage_and_wait(*app);
    // The label follows the interface language, the key under "excel" does not. For the vendor
    // below the two are "Vendor" and "Marka".
    EXPECT_EQ(diff_of("p2"), R"([{"label": "Product type", "old": "kupa", "new": "Kupa", "excel": "Product Type"}])");
    ASSERT_TRUE(select_finding(*app, "vendor_variant:acme"));
    stage_and_wait(*app);
    EXPECT_EQ(diff_of("p3"), R"([{"label": "Vendor", "old": "ACME", "new": "Acme", "excel": "Marka"}])");
    // A later vendor change from the Turkish key replaces the row, in any language.
    ASSERT_TRUE(merge_into_pending(app->product_pending,
                                   PendingPlan{{"id", "p3"},
                                               {"payload", json::object{{"id", "p3"}, {"vendor", "Acme Inc"}}},
                                               {"diff", json::array{make_diff_entry("Marka", "ACME", "Acme Inc", "Marka")}}}));
    // The labels Vendor and Marka differ, yet one row remains: rows are matched by the fixed key,
    // Marka in both. Matching by label would leave two rows for one field.
    EXPECT_EQ(find_pending_plan(app->product_pending, "p3")->at("diff").as_array().size(), 1u);
    EXPECT_EQ(payload_of("p3"), R"({"id": "p3", "vendor": "Acme Inc"})");
}

}  // namespace
}  // namespace tessellor

namespace tessellor {
namespace {

using namespace testing;

// One run takes three pictures of the same app, so each step builds on the state the previous one
// left. The language is saved before the app is created, and the suffix keeps the files of the two
// languages apart.
void shoot_cleaner_in(const std::string& language, const std::string& suffix) {
    CleanerProgramFolder folder;
    save_store_profile(json::object{{"language", language}});
    ManagerApp app;
    BoxRecorder boxes;
    verify_tenant(app, "demo-store.myshopify.com");
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    app._select_nav(7);
    install_cleaner_fixture(app);
    // The type fix is staged before the vendor finding is shown, so the first picture has both a
    // filled pending set and an open bulk finding.
    ASSERT_TRUE(select_finding(app, "type_variant:kupa"));
    stage_and_wait(app);
    ASSERT_TRUE(select_finding(app, "vendor_variant:acme"));
    pump();
    save_screenshot(&app, "cleaner_page" + suffix);

    ASSERT_TRUE(select_finding(app, "category_drift:kupa"));
    // One product is selected but no category is chosen, so the picture shows a choice finding
    // still waiting for its target.
    select_affected(app, {"p2"});
    pump();
    save_screenshot(&app, "cleaner_page_choice" + suffix);

    // The toggle is not undone, so the last picture is taken with the detail filters switched.
    _toggle_detail_filters(app, "cleaner");
    ASSERT_TRUE(select_finding(app, "duplicate_collection:yaz indirimi"));
    pump();
    save_screenshot(&app, "cleaner_page_review" + suffix);
}

TEST(CleanerScreenshots, PageInTurkishAndEnglish) {
    shoot_cleaner_in("tr", "");
    shoot_cleaner_in("en", "_en");
}

TEST(CleanerScreenshots, PageWithoutData) {
    CleanerProgramFolder folder;
    ManagerApp app;
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    // No fixture is installed, so the page is drawn without findings.
    app._select_nav(7);
    pump();
    save_screenshot(&app, "cleaner_page_empty");
}

}  // namespace
}  // namespace tessellor
