// The collection editor: opening a collection, editing fields and rules,
// the preview, staging on a row switch and by the button, refusals without
// a verified shop, entries a workbook or the bulk tool staged surviving the
// form, and discarding every pending collection change.
#include "catalog_core/collections/collection_draft.h"
#include "catalog_core/collections/collection_labels.h"
#include "catalog_core/pending/pending_types.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/merge_keys.h"
#include "tests/desktop/collections_test_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/json_text.h"
#include "tests/support/temp_data_dir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

using namespace testing;

// Exercises the collection form in a ManagerApp whose collections are installed directly, with no
// backend involved. Tests type into the widgets and then select another row, which stages the form
// being left into app.collection_pending; the expected payloads are compared as JSON text. Other
// tests place an entry in that map first, as a workbook or bulk tool would, and check what the
// form keeps of it. Opening a row fills the form from its pending draft if there is one, otherwise
// from the stored collection.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new ShippedPacksEnvironment);

class CollectionEditorTest : public ::testing::Test {
protected:
    // Collection 1 is manual, 2 has a single tag rule and 3 is manual with unusual stored values.
    // The verified tenant and the rule schema are in place before a row is opened; without the
    // tenant a row switch is refused.
    CollectionEditorTest() {
        verify_tenant(app, "demo-store.myshopify.com");
        app.rule_schema = sample_rule_schema();
        app.show();
        app._select_nav(3);
        // Values that the form could not reproduce from its own widgets: an unknown sort order, a
        // handle with capitals, and HTML with emphasis, an empty paragraph and a double space.
        // They show that merely opening a collection does not count as an edit.
        auto odd = full_collection(3, "Özel Sıra");
        odd["sortOrder"] = "FUTURE_ORDER";
        odd["handle"] = "Ozel-Sira";
        odd["descriptionHtml"] = "<p><em>İlk</em> satır</p>\n\n<p></p><p>İkinci  satır</p>";
        install_collections(app, {full_collection(1, "Kalıcı Ojeler"),
                                  with_rules(full_collection(2, "İndirim"), {tag_rule("indirim")}), odd});
    }

    // Returns null when nothing is pending for collection n. The pointer leads into the map, so it
    // is fetched again after each staging instead of being kept.
    const json::object* entry(int n) {
        const auto* v = json::find(app.collection_pending, collection_id(n));
        return v ? &v->get_object() : nullptr;
    }
    // Dereferences the entry without a check; assert that entry(n) exists before calling this.
    const json::object& payload(int n) { return json::get_object(*entry(n), "payload"); }

    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is sent
    // by hand. It is sent even if the index stays the same, as when a user picks the item already
    // shown. A text that is not in the list gives index -1 and clears the choice.
    void choose(QComboBox* combo, const std::string& text) {
        combo->setCurrentIndex(combo->findText(QString::fromStdString(text)));
        emit combo->activated(combo->currentIndex());
    }

    // The app is destroyed before the box recorder and the data folder, because members go in
    // reverse order of declaration.
    TempDataDir data;
    BoxRecorder boxes;
    ManagerApp app;
};

TEST_F(CollectionEditorTest, OpeningFillsTheFormAndSwitchingWithoutEditsStagesNothing) {
    select_row(app, collection_id(3));
    auto& editor = editor_of(app);
    EXPECT_EQ(editor.title_entry->text().toStdString(), "Özel Sıra");
    EXPECT_EQ(editor.sort_combo->currentText().toStdString(), "FUTURE_ORDER");  // an unknown order as its key
    EXPECT_EQ(editor.type_lbl->text().toStdString(), ui_text("MANUEL") + ui_text(" KOLEKSİYON • ID: ") + "3");
    EXPECT_EQ(editor.count_lbl->text().toStdString(), ui_text("{count} ürün", {{"count", "3"}}));
    // Collection 3 has no rule set, so the rule inputs are disabled.
    EXPECT_FALSE(editor.rule_column_combo->isEnabled());
    EXPECT_TRUE(editor.save_btn->isEnabled());
    // The counters reflect the fixture's SEO texts, a title of 30 characters and a description of
    // 100.
    EXPECT_EQ(editor.seo_count_lbl->text().toStdString(),
              ui_text("SEO başlık: {title}/60 • Meta açıklama: {meta}/160", {{"title", "30"}, {"meta", "100"}}));

    // Starting from 3, these switches leave 3, 1 and 2 in turn, so each of the three forms passes
    // through staging once without an edit.
    select_row(app, collection_id(1));
    select_row(app, collection_id(2));
    select_row(app, collection_id(3));
    EXPECT_TRUE(app.collection_pending.empty());  // rich description, odd handle, unknown order: all as stored
    EXPECT_TRUE(boxes.boxes().empty());
    preview_changes(app);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, ui_text("Önizleme"));
    EXPECT_EQ(boxes.boxes()[0].message, ui_text("Değişiklik yok."));
}

TEST_F(CollectionEditorTest, EditsAreStagedOnARowSwitchAndPreviewed) {
    select_row(app, collection_id(1));
    auto& editor = editor_of(app);
    editor.title_entry->setText("Kalıcı Ojeler 2025");
    // Typed as plain text on purpose: staging turns it into the handle kalici-ojeler-2025.
    editor.handle_entry->setText("Kalıcı Ojeler 2025");
    editor.desc_text->setPlainText("Yeni açıklama");
    choose(editor.sort_combo, ui_text("Fiyat yüksek→düşük"));
    // The tick says that the image field is to be applied. With an empty address that means
    // removal, shown as SİL in the preview and sent as a null image.
    editor.image_apply_check->setChecked(true);
    editor.image_url_entry->clear();
    preview_changes(app);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, ui_text("Değişiklik önizlemesi"));
    EXPECT_NE(boxes.boxes()[0].message.find("SİL"), std::string::npos);
    EXPECT_TRUE(app.collection_pending.empty());  // the preview stages nothing

    select_row(app, collection_id(2));
    ASSERT_TRUE(entry(1));
    // Only edited fields are in the payload, so the SEO texts are absent. A new handle brings
    // redirectNewHandle with it, and the plain description is wrapped in a paragraph.
    EXPECT_EQ(line(payload(1)),
              R"({"id": "gid://shopify/Collection/1", "title": "Kalıcı Ojeler 2025", "handle": "kalici-ojeler-2025", )"
              R"("redirectNewHandle": true, "descriptionHtml": "<p>Yeni açıklama</p>", "sortOrder": "PRICE_DESC", "image": null})");
    EXPECT_EQ(json::get_string(*entry(1), "source"), "screen");
    EXPECT_EQ(json::get_string(*entry(1), "title"), "Kalıcı Ojeler 2025");
    EXPECT_TRUE(json::get_bool(*entry(1), "image_apply"));
    // The list row shows the pending title although nothing has been sent.
    EXPECT_EQ(cell(app, collection_id(1), CollectionListModel::TITLE), "Kalıcı Ojeler 2025");

    select_row(app, collection_id(1));  // opened again from its draft, staged again unchanged
    EXPECT_EQ(editor.title_entry->text().toStdString(), "Kalıcı Ojeler 2025");
    EXPECT_TRUE(editor.image_apply_check->isChecked());
    // Kept as text, since entry(1) would show the new state after the next staging and the
    // comparison would prove nothing.
    const std::string before = line(*entry(1));
    select_row(app, collection_id(3));
    EXPECT_EQ(line(*entry(1)), before);
}

TEST_F(CollectionEditorTest, RuleEditorAddsReplacesAndDeletesAndStagesSilently) {
    select_row(app, collection_id(2));
    auto& editor = editor_of(app);
    ASSERT_TRUE(editor.rule_column_combo->isEnabled());
    EXPECT_EQ(editor.rule_tree->topLevelItemCount(), 1);
    // Both category types are offered once: 5 rule types, 4 choices.
    EXPECT_EQ(editor.rule_column_combo->count(), 4);
    EXPECT_GE(editor.rule_column_combo->findText(QString::fromStdString(ui_text("Ürün kategorisi"))), 0);

    // Choosing a column refills the relations with those the schema allows for it and selects the
    // first. That one needs a value, so the empty condition is refused and nothing is staged.
    choose(editor.rule_column_combo, ui_text("Marka / satıcı"));
    EXPECT_EQ(editor.rule_relation_combo->currentText().toStdString(), ui_text("eşittir"));  // the first allowed
    editor.rule_condition_entry->clear();
    QTest::mouseClick(editor.rule_upsert_btn, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].message, ui_text("Değer boş olamaz."));
    EXPECT_TRUE(app.collection_pending.empty());

    choose(editor.rule_relation_combo, ui_text("dolu"));  // IS_SET needs no value
    // With no rule row selected the button appends. The change is staged at once, without waiting
    // for a row switch.
    QTest::mouseClick(editor.rule_upsert_btn, Qt::LeftButton);
    ASSERT_TRUE(entry(2));
    // The whole rule set is sent, with the untouched tag rule first and the new one after it; a
    // payload with just the addition would lose the stored rule.
    EXPECT_EQ(line(payload(2).at("ruleSet")),
              R"({"appliedDisjunctively": false, "rules": [{"column": "TAG", "relation": "EQUALS", "condition": "indirim"}, )"
              R"({"column": "VENDOR", "relation": "IS_SET", "condition": ""}]})");
    EXPECT_EQ(boxes.boxes().size(), 1u);  // silent

    // Selecting a rule loads it into the inputs, and the same button now replaces that rule
    // instead of adding one.
    editor.rule_tree->setCurrentItem(editor.rule_tree->topLevelItem(0));
    EXPECT_EQ(editor.rule_condition_entry->text().toStdString(), "indirim");
    EXPECT_EQ(editor.rule_column_combo->currentText().toStdString(), ui_text("Etiket"));
    editor.rule_condition_entry->setText("outlet");
    QTest::mouseClick(editor.rule_upsert_btn, Qt::LeftButton);
    // Row 1 is the vendor rule added above, so deleting it leaves only the changed tag rule.
    editor.rule_tree->setCurrentItem(editor.rule_tree->topLevelItem(1));
    QTest::mouseClick(editor.rule_delete_btn, Qt::LeftButton);
    // The match choice maps to appliedDisjunctively: any gives true, all gives false. It is staged
    // by the row switch that follows.
    choose(editor.match_combo, ui_text("Herhangi biri"));
    select_row(app, collection_id(1));
    EXPECT_EQ(line(payload(2).at("ruleSet")),
              R"({"appliedDisjunctively": true, "rules": [{"column": "TAG", "relation": "EQUALS", "condition": "outlet"}]})");
    // A diff row staged by the form is an array with its label at position 0. The rules come last
    // among the changes.
    EXPECT_EQ(json::text_of(json::get_array(*entry(2), "diff").back().as_array()[0]), "Otomatik kurallar");
}

TEST_F(CollectionEditorTest, ChoosingTheMatchShownSendsTheRulesAndManualRulesDoNothing) {
    select_row(app, collection_id(2));
    // All is already the match shown, so the value does not change. The user's choice alone marks
    // the rules as edited, and the rule set is sent.
    choose(editor_of(app).match_combo, ui_text("Tümü"));
    select_row(app, collection_id(1));
    ASSERT_TRUE(entry(2));
    EXPECT_TRUE(payload(2).contains("ruleSet"));

    auto& editor = editor_of(app);  // collection 1 is manual
    EXPECT_FALSE(editor.match_combo->isEnabled());
    // Called directly, because a manual collection has its rule inputs disabled. The methods have
    // to do nothing by themselves, or the next switch would stage a rule set for it.
    editor.upsert_rule();
    editor.delete_rule();
    select_row(app, collection_id(3));
    EXPECT_FALSE(entry(1));
}

TEST_F(CollectionEditorTest, StagingButtonTellsWhetherSomethingWasStaged) {
    select_row(app, collection_id(1));
    QTest::mouseClick(editor_of(app).save_btn, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].message, ui_text("Bu koleksiyonda değişiklik yok."));
    editor_of(app).seo_title_entry->setText("Kalıcı oje modelleri ve renkleri burada");
    QTest::mouseClick(editor_of(app).save_btn, Qt::LeftButton);
    EXPECT_EQ(boxes.boxes().back().title, ui_text("Hazır"));
    EXPECT_EQ(boxes.boxes().back().message,
              ui_text("Bu koleksiyondaki değişiklikler hazırlandı. Üstteki 'Değişiklikleri Shopify'a Uygula' butonuyla "
                      "gönderebilirsin."));
    ASSERT_TRUE(entry(1));
    // Staging compares with the stored text, not with the last draft. Returning to the original 30
    // characters removes the pending entry, and with no other entry left the apply button is
    // disabled.
    editor_of(app).seo_title_entry->setText(QString::fromStdString(std::string(30, 's')));  // back to the stored text
    QTest::mouseClick(editor_of(app).save_btn, Qt::LeftButton);
    EXPECT_FALSE(entry(1));
    EXPECT_FALSE(app.apply_collection_pending_btn->isEnabled());
}

TEST_F(CollectionEditorTest, WithoutAVerifiedShopASwitchIsRefusedAndTheOpenRowStays) {
    select_row(app, collection_id(1));
    editor_of(app).title_entry->setText("Değişti");
    // The shop is lost while an edit is open. Staging it is then refused, and the switch has to be
    // undone, or the typed title would be lost.
    drop_tenant(app);
    select_row(app, collection_id(2));
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(selected_row(app), collection_id(1));
    EXPECT_EQ(app.current_collection_id.value_or(""), collection_id(1));
    EXPECT_TRUE(app.collection_pending.empty());
    // Queued events are handled first, so that a page change still waiting in the event loop has
    // taken place.
    pump();
    EXPECT_EQ(app.tabs->currentIndex(), 8);  // the account page
}

TEST_F(CollectionEditorTest, AWorkbookEntrySurvivesTheFormAndItsUneditedFieldsKeepTheirValues) {
    // The workbook stages collection 2 while collection 1 is open: a title
    // whose only change is inner spacing, the SEO texts and the match.
    select_row(app, collection_id(1));
    // A copy of the stored collection, used both as the entry's before state and as the base on
    // which its payload is laid to make the draft.
    const json::object stored = *app.collection_by_id.at(collection_id(2));
    json::object workbook = object_from(R"({"action": "update", "id": "gid://shopify/Collection/2", "source": "excel",
        "pending_key": "gid://shopify/Collection/2", "temp_id": "",
        "payload": {"id": "gid://shopify/Collection/2", "title": "İndirim  Günleri",
                    "seo": {"title": "Kış indirimi", "description": "Kışın en iyi fiyatları"},
                    "ruleSet": {"appliedDisjunctively": true, "rules": [{"column": "TAG", "relation": "EQUALS", "condition": "indirim"}]}},
        "diff": [{"label": "SEO Başlığı", "old": "", "new": "Kış indirimi", "excel": "SEO Başlığı", "key": "seo_title"}],
        "title": "İndirim  Günleri", "source_row": {"Collection ID": "gid://shopify/Collection/2"}})");
    workbook["before"] = stored;
    workbook["draft"] = _draft_collection_from_payload(stored, json::get_object(workbook, "payload"));
    // A key from an earlier run, there to show when an entry keeps it and when it does not.
    workbook["_write_keys"] = json::object{{"collection", "tl54-collection-kept"}};
    app.collection_pending[collection_id(2)] = workbook;
    // The map was changed behind the list's back, so the list has to be refreshed. The open row
    // must stay selected through that.
    refresh_collection_list(app);
    EXPECT_EQ(selected_row(app), collection_id(1));

    select_row(app, collection_id(2));  // staging collection 1 changes nothing
    auto& editor = editor_of(app);
    EXPECT_EQ(editor.seo_title_entry->text().toStdString(), "Kış indirimi");
    EXPECT_EQ(editor.match_combo->currentText().toStdString(), ui_text("Herhangi biri"));
    select_row(app, collection_id(3));
    EXPECT_EQ(line(*entry(2)), line(workbook)) << "opened and left unedited: the workbook entry stays as it was";

    select_row(app, collection_id(2));
    // One real edit on top of the workbook's values. The new payload must still carry the title
    // with its double space, both SEO texts and the changed match, none of which were touched in
    // the form.
    editor.handle_entry->setText("indirim-gunleri");
    select_row(app, collection_id(1));
    EXPECT_EQ(line(payload(2)),
              R"({"id": "gid://shopify/Collection/2", "title": "İndirim  Günleri", "handle": "indirim-gunleri", )"
              R"("redirectNewHandle": true, "seo": {"title": "Kış indirimi", "description": "Kışın en iyi fiyatları"}, )"
              R"("ruleSet": {"appliedDisjunctively": true, "rules": [{"column": "TAG", "relation": "EQUALS", "condition": "indirim"}]}})");
    EXPECT_EQ(json::get_string(*entry(2), "source"), "screen");
    // The key belonged to the former content. Once the payload differs, sending it under the old
    // key could pass for a repeat of the earlier write, so it is dropped.
    EXPECT_FALSE(entry(2)->contains("_write_keys"));
}

TEST_F(CollectionEditorTest, ABulkSeoTitleKeepsTheStoredMetaDescription) {
    const json::object stored = *app.collection_by_id.at(collection_id(1));
    json::object bulk{{"action", "update"}, {"id", collection_id(1)}, {"source", "bulk-find-replace"},
                      {"before", stored}, {"title", "Kalıcı Ojeler"}};
    // The payload has an SEO title and no description. The draft fills that gap from the stored
    // collection, which is why the form shows the 100 stored characters and not an empty field.
    bulk["payload"] = json::object{{"id", collection_id(1)}, {"seo", json::object{{"title", "Oje Kampanyası"}}}};
    bulk["draft"] = _draft_collection_from_payload(stored, json::get_object(bulk, "payload"));
    bulk["diff"] = json::array{make_diff_entry("SEO Başlığı", "", "Oje Kampanyası", merge_key::COLLECTION_SEO_TITLE)};
    app.collection_pending[collection_id(1)] = bulk;
    refresh_collection_list(app);
    select_row(app, collection_id(1));
    EXPECT_EQ(editor_of(app).seo_desc_text->toPlainText().toStdString(), std::string(100, 'm'));
    editor_of(app).title_entry->setText("Kalıcı Ojeler!");
    select_row(app, collection_id(2));
    // The description equals the stored one and is left out; sending it as empty would erase it in
    // the shop. The bulk tool's SEO title survives the edit of the other field.
    EXPECT_EQ(line(payload(1)),
              R"({"id": "gid://shopify/Collection/1", "title": "Kalıcı Ojeler!", "seo": {"title": "Oje Kampanyası"}})");
}

TEST_F(CollectionEditorTest, DiscardDropsEveryEntryAndReloadsTheOpenCollection) {
    discard_collection_changes(app);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].message, ui_text("Vazgeçilecek bekleyen değişiklik yok."));

    // Two entries come about in different ways: collection 1 is staged by the switch, collection 2
    // by the direct call while its form stays open.
    select_row(app, collection_id(1));
    editor_of(app).title_entry->setText("Başka");
    select_row(app, collection_id(2));
    editor_of(app).title_entry->setText("Yine başka");
    ASSERT_TRUE(_stage_current_collection_changes(app, false));
    // A placeholder row in the workbook plan, to show that discarding empties the plan along with
    // the pending map.
    app.excel_plan.push_back(json::object{});
    boxes.answer(MessageBoxAnswer::no);
    QTest::mouseClick(app.discard_collection_pending_btn, Qt::LeftButton);
    EXPECT_EQ(app.collection_pending.size(), 2u);
    boxes.answer(MessageBoxAnswer::yes);
    QTest::mouseClick(app.discard_collection_pending_btn, Qt::LeftButton);
    // The confirmation is still the last box, so a completed discard shows no further message. Its
    // count of 2 is taken before the entries are dropped.
    EXPECT_EQ(boxes.boxes().back().message,
              ui_text("runtime.discard_collections_confirm", {{"count", "2"}}));
    EXPECT_TRUE(app.collection_pending.empty());
    EXPECT_TRUE(app.excel_plan.empty());
    // Collection 2 is still open, so its form has to be refilled from the stored data; otherwise
    // the discarded title would be staged again at the next switch.
    EXPECT_EQ(editor_of(app).title_entry->text().toStdString(), "İndirim");
    EXPECT_EQ(cell(app, collection_id(1), CollectionListModel::TITLE), "Kalıcı Ojeler");
    EXPECT_FALSE(app.discard_collection_pending_btn->isEnabled());
}

TEST_F(CollectionEditorTest, TheStoreResetClosesTheForm) {
    select_row(app, collection_id(1));
    editor_of(app).title_entry->setText("Değişti");
    ASSERT_TRUE(_stage_current_collection_changes(app, false));
    // These assignments stand in for a store reset, which clears the state without going through
    // the form. The UI update alone must then notice that no collection is open and empty the
    // form.
    app.current_collection_id.reset();
    app.original_current.reset();
    app.collection_pending = {};
    app.update_pending_collection_ui();
    EXPECT_EQ(editor_of(app).title_entry->text().toStdString(), "");
    EXPECT_FALSE(editor_of(app).save_btn->isEnabled());
    EXPECT_EQ(editor_of(app).type_lbl->text().toStdString(), ui_text("Bir koleksiyon seçin."));
    // With no open collection, staging reports success and adds nothing, so callers that stop on a
    // false result can go on.
    EXPECT_TRUE(_stage_current_collection_changes(app, false));
    EXPECT_TRUE(app.collection_pending.empty());
}

}  // namespace
}  // namespace tessellor
