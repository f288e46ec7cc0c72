// Quick add of a collection: manual and automated creates staged under new
// keys, the example text and the relation defaults, and the refusals that
// keep the dialog open with what was typed.
#include "catalog_core/i18n/ui_text.h"
#include "desktop/collections/quick_add_dialog.h"
#include "tests/desktop/collections_test_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/json_text.h"
#include "tests/support/temp_data_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

using namespace testing;

// Every test drives a whole ManagerApp with a verified store and one listed collection. The page's
// quick add button opens the dialog, its fields are filled, and the create runs through the add
// button or a direct call to create(), which returns true once something is staged. What came of
// it is read from the pending map, the recorded message boxes and the dialog's own widgets. Rule
// choices have to be in app.rule_schema before the dialog opens, or its column list is empty.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new ShippedPacksEnvironment);

class QuickAddTest : public ::testing::Test {
protected:
    QuickAddTest() {
        verify_tenant(app, "demo-store.myshopify.com");
        app.show();
        app._select_nav(3);
        // This one collection is the baseline of the row count: if a staged create drew a row of
        // its own, shown_ids would give 2 instead of 1.
        install_collections(app, {full_collection(1, "Kalıcı Ojeler")});
    }

    // The click has to return while the dialog is still open, so the dialog can then be searched
    // for among the top-level windows. The visibility check passes over a closed dialog that still
    // awaits deletion. Gives null when none is showing; the caller doesn't own the result.
    QuickAddDialog* open() {
        QTest::mouseClick(page_of(app).quick_add_btn, Qt::LeftButton);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QuickAddDialog*>(w); dialog && dialog->isVisible()) return dialog;
        }
        return nullptr;
    }

    // Setting the index from code doesn't emit activated, which Qt keeps for a user's choice, so
    // it is emitted by hand. A text that isn't in the list gives index -1 and leaves the combo
    // with no selection.
    void choose(QComboBox* combo, const std::string& text) {
        combo->setCurrentIndex(combo->findText(QString::fromStdString(text)));
        emit combo->activated(combo->currentIndex());
    }

    // Copies the keys as strings, in the order of the pending map, so a list taken earlier stays
    // valid when more creates are staged.
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& m : app.collection_pending) out.emplace_back(m.key());
        return out;
    }

    // Members are destroyed in reverse order, so the app goes first, while the data folder and the
    // box recorder still exist.
    TempDataDir data;
    BoxRecorder boxes;
    ManagerApp app;
};

TEST_F(QuickAddTest, AManualCollectionStagesItsTitleAlone) {
    // A QPointer turns null when its object is deleted, which lets the test see that the dialog is
    // gone; a plain pointer would dangle.
    QPointer<QuickAddDialog> dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->rule_group->isVisible());
    EXPECT_EQ(dialog->example_label->text().toStdString(),
              ui_text("Manuel koleksiyonda ürünleri Shopify'da sen eklersin."));
    // The spaces around the name are trimmed before staging: the payload below holds "Base Coat".
    dialog->name_entry->setText("  Base Coat ");
    QTest::mouseClick(dialog->add_btn, Qt::LeftButton);
    // Deletion of the closed dialog waits for the event loop, so events are run before the pointer
    // is checked.
    pump();
    EXPECT_FALSE(dialog);  // closed and gone
    ASSERT_EQ(keys().size(), 1u);
    const auto& entry = app.collection_pending.begin()->value().as_object();
    // The whole payload is compared, so a ruleSet slipping into a manual collection would fail
    // here.
    EXPECT_EQ(line(entry.at("payload")), R"({"title": "Base Coat"})");
    // The entry repeats its own map key, and the two must agree.
    EXPECT_EQ(json::get_string(entry, "pending_key"), keys()[0]);
    EXPECT_EQ(json::get_string(entry, "source"), "quick");
    EXPECT_EQ(boxes.boxes().back().message, ui_text("runtime.collection_staged", {{"title", "Base Coat"}}));
    EXPECT_EQ(shown_ids(app).size(), 1u);  // a create has no row
    EXPECT_EQ(app.apply_collection_pending_btn->text().toStdString(), ui_text("DEĞİŞİKLİKLERİ SHOPIFY'A UYGULA") + " (1)");

    QPointer<QuickAddDialog> again = open();  // the same name once more: a second create
    again->name_entry->setText("Base Coat");
    ASSERT_TRUE(again->create());
    ASSERT_EQ(keys().size(), 2u);
    EXPECT_NE(keys()[0], keys()[1]);
}

TEST_F(QuickAddTest, AnAutomatedCollectionNeedsItsRuleChoices) {
    QuickAddDialog* dialog = open();  // no rule choices known yet
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->column_combo->count(), 0);
    dialog->name_entry->setText("Oje");
    choose(dialog->type_combo, ui_text("Otomatik"));
    EXPECT_FALSE(dialog->rule_group->isHidden());
    // With no column, relation or value to show, the example falls back on sample words for all
    // three.
    EXPECT_EQ(dialog->example_label->text().toStdString(),
              ui_text("Örnek: {column} • {relation} • {value} → Bu koşula uyan ürünler otomatik eklenir.",
                      {{"column", ui_text("Etiket")}, {"relation", ui_text("eşittir")}, {"value", ui_text("Kalıcı Oje")}}));
    // The name is valid here, so the refusal can only concern the rule.
    EXPECT_FALSE(dialog->create());
    EXPECT_EQ(boxes.boxes().back().message, ui_text("Otomatik koleksiyon için alan, kural ve değer seçin."));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->name_entry->text().toStdString(), "Oje");
    EXPECT_TRUE(app.collection_pending.empty());
    dialog->close();
}

TEST_F(QuickAddTest, AnAutomatedCollectionStagesItsStartingRule) {
    app.rule_schema = sample_rule_schema();
    QuickAddDialog* dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->column_combo->currentText().toStdString(), ui_text("Ürün kategorisi"));
    choose(dialog->type_combo, ui_text("Otomatik"));
    // The relation follows the column: picking the title column selects "contains" without a
    // choice in the relation list.
    choose(dialog->column_combo, ui_text("Ürün başlığı"));
    EXPECT_EQ(dialog->relation_combo->currentText().toStdString(), ui_text("içerir"));  // its default
    choose(dialog->relation_combo, ui_text("eşittir"));
    // The index doesn't change here, so only the activated signal tells the dialog about the
    // choice.
    choose(dialog->column_combo, ui_text("Ürün başlığı"));  // choosing the column again resets the relation
    EXPECT_EQ(dialog->relation_combo->currentText().toStdString(), ui_text("içerir"));
    dialog->name_entry->setText("Oje Setleri");
    dialog->value_entry->setText(" set ");
    // The typed " set " is trimmed in the example too; untrimmed, a second space would stand
    // before the arrow and the search would fail.
    EXPECT_NE(dialog->example_label->text().toStdString().find("set →"), std::string::npos);
    ASSERT_TRUE(dialog->create());
    const auto& entry = app.collection_pending.begin()->value().as_object();
    // The labels chosen in the dialog become API names: the title column gives TITLE, and the
    // relation, reset to its default, gives CONTAINS rather than the "equals" picked before it.
    EXPECT_EQ(line(entry.at("payload")),
              R"({"title": "Oje Setleri", "ruleSet": {"appliedDisjunctively": false, "rules": [{"column": "TITLE", "relation": "CONTAINS", "condition": "set"}]}})");
    // The diff tells the same rule in the dialog's words: the third item of its second row joins
    // column, relation and value with bullets.
    EXPECT_EQ(json::text_of(entry.at("diff").as_array()[1].as_array()[2]),
              ui_text("Ürün başlığı") + " • " + ui_text("içerir") + " • set");
}

// A relation that only asks whether a field is filled needs no value, so an empty value entry,
// refused for other relations, is accepted and staged as an empty condition.
TEST_F(QuickAddTest, IsSetStagesWithoutAValue) {
    app.rule_schema = sample_rule_schema();
    QuickAddDialog* dialog = open();
    choose(dialog->type_combo, ui_text("Otomatik"));
    choose(dialog->column_combo, ui_text("Marka / satıcı"));
    EXPECT_EQ(dialog->relation_combo->currentText().toStdString(), ui_text("eşittir"));  // no default: the first
    choose(dialog->relation_combo, ui_text("dolu"));
    dialog->name_entry->setText("Markalı");
    // The value entry was never filled, so the example still shows the sample value.
    EXPECT_NE(dialog->example_label->text().toStdString().find(ui_text("Kalıcı Oje")), std::string::npos);
    ASSERT_TRUE(dialog->create());
    EXPECT_NE(line(app.collection_pending.begin()->value().at("payload")).find(R"("relation": "IS_SET", "condition": "")"),
              std::string::npos);
}

TEST_F(QuickAddTest, RefusalsKeepTheDialogOpen) {
    QuickAddDialog* dialog = open();
    // A name of spaces counts as empty once trimmed.
    dialog->name_entry->setText("   ");
    EXPECT_FALSE(dialog->create());
    EXPECT_EQ(boxes.boxes().back().title, ui_text("Koleksiyon"));
    EXPECT_EQ(boxes.boxes().back().message, ui_text("Koleksiyon adı boş olamaz."));
    drop_tenant(app);
    // A usable name rules out the empty-name refusal, so this one comes from the store having been
    // dropped.
    dialog->name_entry->setText("Yeni");
    EXPECT_FALSE(dialog->create());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(app.collection_pending.empty());
    QTest::mouseClick(dialog->cancel_btn, Qt::LeftButton);
    pump();
    EXPECT_EQ(app.tabs->currentIndex(), 8);
    EXPECT_TRUE(app.collection_pending.empty());
}

}  // namespace
}  // namespace tessellor
