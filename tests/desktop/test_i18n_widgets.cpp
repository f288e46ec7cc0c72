/*
 * Checks that the helpers for widgets, message boxes and dialogs turn Turkish source texts into
 * English when the interface language is English. Most tests use a fixture that switches the
 * language for the whole process and switches it back afterwards. Boxes are observed in two ways:
 * a recorder answers in place of the box, or a zero timer, queued before the blocking call, fires
 * inside the modal loop, inspects the real box and closes it.
 */
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"
#include "catalog_core/account/kestrova_backend_error.h"
#include "catalog_core/store/shopify_error.h"
#include "tests/desktop/shell_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QTabWidget>
#include <QInputDialog>
#include <QTimer>
#include <QLabel>
#include <QMessageBox>
#include <QAbstractButton>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace tessellor {
namespace {

class EnglishInterface : public ::testing::Test {
protected:
    // Loads the packs with Turkish first and then switches to English. The language is global, so
    // TearDown has to restore Turkish or later tests in the process would see English texts.
    void SetUp() override {
        i18n::configure(app_paths().LOCALES_DIR, "tr");
        set_ui_language("en");
    }
    void TearDown() override { set_ui_language("tr"); }
};

TEST_F(EnglishInterface, WidgetsTranslateWhatTheyAreCreatedWithOnly) {
    QWidget parent;
    QLabel* label = make_label(&parent, "Hazır");
    EXPECT_EQ(label->text().toStdString(), "Ready");
    label->setText("Hazır");  // later texts are the caller's to translate
    EXPECT_EQ(label->text().toStdString(), "Hazır");
    EXPECT_EQ(make_label(&parent, "Ready")->text().toStdString(), "Ready");  // already translated

    QLabel* markup = make_label(&parent, "<b>kalın</b>");
    // Plain text format makes the tags appear as typed, so text from outside cannot be rendered as
    // markup.
    EXPECT_EQ(markup->textFormat(), Qt::PlainText);

    // Qt reads a single "&" as a mnemonic marker and draws "&&" as one "&", so the helper doubles
    // it after translating.
    EXPECT_EQ(make_button(&parent, "Toplu Bul & Değiştir")->text().toStdString(), "Bulk Find && Replace");
    // Captions and tabs show "&" too instead of taking it as a keyboard mnemonic.
    QGroupBox* caption = make_label_frame(&parent, "Toplu Bul & Değiştir");
    EXPECT_TRUE(QKeySequence::mnemonic(caption->title()).isEmpty());
    EXPECT_EQ(caption->title().toStdString(), "Bulk Find && Replace");
    QTabWidget notebook;
    // The tab widget takes ownership of the new page.
    add_tab(&notebook, new QWidget, "Toplu Bul & Değiştir");
    EXPECT_TRUE(QKeySequence::mnemonic(notebook.tabText(0)).isEmpty());
    EXPECT_EQ(notebook.tabText(0).toStdString(), "Bulk Find && Replace");

    QTreeWidget tree;
    tree.setColumnCount(2);
    set_heading(&tree, 1, "Durum");
    EXPECT_EQ(tree.headerItem()->text(1).toStdString(), "Status");
}

TEST_F(EnglishInterface, ComboBoxesTranslateTheirItemsAndTheVariableOnce) {
    QWidget parent;
    TextVar choice{"Hazır"};
    // The variable is translated together with the items, because "Hazır" would not match the item
    // "Ready". A text without a translation, such as "42", passes through unchanged.
    QComboBox* combo = make_combobox(&parent, {"Hazır", "42", "Temizle"}, &choice);
    EXPECT_EQ(combo->itemText(0).toStdString(), "Ready");
    EXPECT_EQ(combo->itemText(1).toStdString(), "42");
    EXPECT_EQ(choice.get(), "Ready");
    EXPECT_EQ(combo->currentText().toStdString(), "Ready");
    combo->setCurrentIndex(2);
    EXPECT_EQ(choice.get(), "Clear");
    // The variable holds the displayed text, so code that compares a choice with a source text has
    // to map it back first.
    EXPECT_EQ(canonical_ui_text(choice.get()), "Temizle");
    // "Temizle" moves from index 2 to index 1; the selection is kept by its text and not by its
    // position.
    combobox_set_values(combo, {"Durum", "Temizle"});
    EXPECT_EQ(combo->itemText(0).toStdString(), "Status");
    EXPECT_EQ(combo->currentText().toStdString(), "Clear");  // the chosen value stays

    // With no items and an empty variable nothing is selected and the variable stays empty.
    TextVar empty;
    make_combobox(&parent, {}, &empty);
    EXPECT_EQ(empty.get(), "");
}

TEST_F(EnglishInterface, BoxesAndDialogsTranslateTitlesMessagesAndLabels) {
    // The recorder answers cancel, which askyesnocancel reports as an empty optional, distinct
    // from a false for "no".
    tessellor::testing::BoxRecorder boxes(MessageBoxAnswer::cancel);
    showerror(nullptr, "Hata", "Hazır");
    EXPECT_FALSE(askyesnocancel(nullptr, "Durum", "Temizle").has_value());
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].title, "Error");
    EXPECT_EQ(boxes.boxes()[0].message, "Ready");
    EXPECT_EQ(boxes.boxes()[1].kind, MessageBoxKind::yes_no_cancel);

    std::vector<DialogRequest> seen;
    // Stands in for the native dialogs and records each request. It answers the integer question
    // with the text "12", which the helper converts to a number, and gives nothing for the file
    // question, which becomes an empty path.
    auto previous = set_dialog_handler([&](const DialogRequest& r) -> std::optional<std::string> {
        seen.push_back(r);
        return r.kind == DialogKind::ask_integer ? std::optional<std::string>("12") : std::nullopt;
    });
    EXPECT_EQ(askopenfilename(nullptr, "Görseller", {{"Görseller", "*.png *.JPG"}, {"Temizle", "*"}}), "");
    EXPECT_EQ(askinteger(nullptr, "Durum", "İlerleme"), 12);
    // The handler refers to the local vector, so the previous one is put back before the test
    // ends.
    set_dialog_handler(previous);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].title, "Images");
    // Only the names in a filter are translated. The patterns keep their case, and the entries are
    // joined with ";;" as Qt expects.
    EXPECT_EQ(seen[0].filter, "Images (*.png *.JPG);;Clear (*)");
    EXPECT_EQ(seen[1].title, "Status");
    EXPECT_EQ(seen[1].prompt, "Progress");
}

TEST_F(EnglishInterface, RealBoxesLabelTheirButtonsFromThePacks) {
    std::vector<std::string> labels;
    // Must be queued before askyesno(), which blocks until the box is closed.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons()) {
            labels.push_back(button->text().toStdString());
            EXPECT_TRUE(button->icon().isNull());
        }
        // Ends the modal loop and makes askyesno() return false.
        box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(askyesno(nullptr, "Başlık", "Devam edilsin mi?"));
    // The order of the buttons depends on the platform style, so the labels are sorted before they
    // are compared.
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"No", "Yes"}));
}

TEST_F(EnglishInterface, AServiceFailureReachesTheBoxAsASentenceWithItsDetailBehindTheButton) {
    const std::string text = "Kestrova backend HTTP 422: User already registered";
    {
        testing::BoxRecorder boxes;
        // guard_callback returns a callable, run at once by the trailing parentheses; an exception
        // thrown inside becomes an error box instead of reaching the test.
        guard_callback(nullptr, "Senkronizasyon", [&] { throw KestrovaBackendError(text, 422, "User already registered"); })();
        guard_callback(nullptr, "Senkronizasyon", [] { throw ShopifyError("GraphQL hatası: Access denied"); })();
        ASSERT_EQ(boxes.boxes().size(), 2u);
        EXPECT_EQ(boxes.boxes()[0].title, "Synchronisation");
        EXPECT_EQ(boxes.boxes()[0].message, ui_text("service.error.rejected"));
        EXPECT_EQ(boxes.boxes()[0].message.find("HTTP"), std::string::npos);
        EXPECT_EQ(boxes.boxes()[0].detail, text);
        // A sentence of the program's own stays whole, in the interface
        // language, with nothing behind it.
        EXPECT_EQ(boxes.boxes()[1].message, "GraphQL error: Access denied");
        EXPECT_TRUE(boxes.boxes()[1].detail.empty());
    }

    // The real box: the detail behind a details button labelled from the packs.
    std::vector<std::string> labels;
    std::string detail;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        detail = box->detailedText().toStdString();
        for (QAbstractButton* button : box->buttons()) {
            // The details button is the one with the action role; OK has another role and is
            // skipped. Clicking it unfolds the detail and changes its label, so the label is read
            // before and after.
            if (box->buttonRole(button) != QMessageBox::ActionRole) continue;
            labels.push_back(button->text().toStdString());
            button->click();
            labels.push_back(button->text().toStdString());
        }
        box->button(QMessageBox::Ok)->click();
    });
    showerror_for_failure(nullptr, "Senkronizasyon", text);
    EXPECT_EQ(detail, text);
    EXPECT_EQ(labels, (std::vector<std::string>{"Show Details…", "Hide Details…"}));
}

// Runs without the English fixture, as it checks the text format and the cancelled result, not a
// translation. Rejecting the dialog gives an empty optional, which a caller can tell from an empty
// string that was entered.
TEST(InputDialogs, PromptsAreShownAsPlainTextAndCancelGivesNothing) {
    std::vector<std::pair<Qt::TextFormat, QString>> labels;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (QLabel* label : dialog->findChildren<QLabel*>()) labels.push_back({label->textFormat(), label->text()});
        dialog->reject();
    });
    EXPECT_FALSE(askstring(nullptr, "Başlık", "<b>kalın</b>").has_value());
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels[0].first, Qt::PlainText);
    EXPECT_EQ(labels[0].second.toStdString(), "<b>kalın</b>");
}

}  // namespace
}  // namespace tessellor
