// The cell editor of the workbook previews: the one-line prompt and the
// modal several-line window, saved and cancelled, and a picture of the window.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/workbook/preview_cell_editor.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

namespace tessellor {
namespace {

// The environment variable wins; otherwise the pictures go to a folder next to the working
// directory, not inside it.
std::filesystem::path screenshot_dir() {
    if (const char* dir = std::getenv("TL_SCREENSHOT_DIR")) return dir;
    return std::filesystem::current_path().parent_path() / "screenshots";
}

// Runs act on the editor window once it is open (the editor's call blocks).
void when_open(const std::function<void(QDialog&)>& act) {
    // The zero timer is queued before the blocking call and fires inside that call's own event
    // loop, so when_open has to come first. The function is captured by value because it runs
    // after when_open has returned.
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        act(*d);
    });
}

class PreviewCellEditor : public ::testing::Test {
protected:
    void SetUp() override {
        // Set for each test, because one of them switches the language to English.
        i18n::configure(app_paths().LOCALES_DIR, "tr");
        apply_theme();
    }
    QWidget parent;
};

TEST_F(PreviewCellEditor, OneLineFormIsThePromptTitledForThePreview) {
    std::vector<DialogRequest> seen;
    // The handler captures answer by reference, so assigning it later changes the reply to the
    // next prompt.
    std::optional<std::string> answer = "Yeni ad";
    const auto previous = set_dialog_handler([&](const DialogRequest& r) {
        seen.push_back(r);
        return answer;
    });
    EXPECT_EQ(ask_preview_edit(&parent, "Koleksiyon Adı", "Eski ad", false), std::optional<std::string>("Yeni ad"));
    answer = std::nullopt;
    EXPECT_EQ(ask_preview_edit(&parent, "Koleksiyon Adı", "Eski ad", false), std::nullopt);
    // The handler refers to local variables, so it is taken out before the first ASSERT that could
    // leave the test early.
    set_dialog_handler(previous);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, DialogKind::ask_string);
    EXPECT_EQ(seen[0].title, "Önizlemede Düzenle");
    EXPECT_EQ(seen[0].prompt, "Koleksiyon Adı");
}

TEST_F(PreviewCellEditor, SeveralLinesSaveTheTextWithItsLineBreaksOrCancel) {
    i18n::set_language("en");
    // Proves that the callback ran to its last checks; a failing ASSERT inside it would leave the
    // callback only, not the test.
    bool checked = false;
    when_open([&](QDialog& d) {
        EXPECT_EQ(ss(d.windowTitle()), "Edit in Preview");
        EXPECT_EQ(d.size(), QSize(PREVIEW_EDIT_WIDTH, PREVIEW_EDIT_HEIGHT));
        EXPECT_TRUE(d.isModal());
        EXPECT_EQ(d.parentWidget(), &parent);
        auto* area = d.findChild<QPlainTextEdit*>();
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(ss(area->toPlainText()), "satır bir\nsatır iki");
        EXPECT_EQ(area->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_EQ(ss(d.findChild<QLabel*>()->text()), "SEO Meta Description");
        auto* save = d.findChild<QPushButton*>("previewEditSave");
        EXPECT_EQ(ss(save->text()), "Save");
        EXPECT_EQ(ss(d.findChild<QPushButton*>("previewEditCancel")->text()), "Cancel");
        // The empty line and the two trailing spaces must come back exactly as typed.
        area->setPlainText(QStringLiteral("bir\n\niki  "));
        // Saving a picture does not create missing folders.
        std::filesystem::create_directories(screenshot_dir());
        d.grab().save(qs((screenshot_dir() / "preview_cell_editor.png").string()));
        // Set before the click, which closes the window and lets the blocked call return; the
        // picture is likewise taken while the window is still open.
        checked = true;
        save->click();
    });
    EXPECT_EQ(ask_preview_edit(&parent, "SEO Meta Description", "satır bir\nsatır iki", true),
              std::optional<std::string>("bir\n\niki  "));
    EXPECT_TRUE(checked);

    when_open([](QDialog& d) { d.findChild<QPushButton*>("previewEditCancel")->click(); });
    EXPECT_EQ(ask_preview_edit(&parent, "Açıklama", "x", true), std::nullopt);
    when_open([](QDialog& d) { d.reject(); });  // the window's close box
    EXPECT_EQ(ask_preview_edit(&parent, "Açıklama", "x", true), std::nullopt);
}

// With a handler installed no window opens, so when_open is not needed. The request kind is
// ask_text, which lets a handler tell this form from the one-line ask_string.
TEST_F(PreviewCellEditor, SeveralLinesGoThroughTheDialogHandlerToo) {
    std::vector<DialogRequest> seen;
    const auto previous = set_dialog_handler([&](const DialogRequest& r) {
        seen.push_back(r);
        return std::optional<std::string>("yazıldı");
    });
    EXPECT_EQ(ask_preview_edit(&parent, "ALT Metni", "", true), std::optional<std::string>("yazıldı"));
    set_dialog_handler(previous);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, DialogKind::ask_text);
    EXPECT_EQ(seen[0].title, "Önizlemede Düzenle");
    EXPECT_EQ(seen[0].prompt, "ALT Metni");
}

}  // namespace
}  // namespace tessellor
