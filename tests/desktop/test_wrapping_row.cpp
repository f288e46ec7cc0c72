// Command rows that go on to another line when they lack room: every widget
// keeps the width it asks for, the order stays left to right, nothing
// overlaps; and on the centres at the smallest window no command is cut.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/i18n/i18n.h"
#include "desktop/collections/collections_page.h"
#include "desktop/media/media_center_page.h"
#include "desktop/products/editor/product_editor.h"
#include "desktop/products/product_center_page.h"
#include "desktop/shell/card_button.h"
#include "desktop/shell/fitted_labels.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/wrapping_row.h"
#include "desktop/tools/cleaner_page.h"
#include "desktop/tools/tags_page.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tessellor {
namespace {

// No line breaks are expected by position, as they would depend on the font. The rectangles are
// read back after each layout and checked against one another instead.
TEST(WrappingRow, WidgetsKeepTheirWidthsAndTheirOrderAtEveryWidth) {
    QWidget holder;
    auto* row = new WrappingRowLayout(&holder, 8);
    std::vector<QWidget*> widgets;
    for (const char* text : {"Shopify ile Senkronize Et", "Excel Çıktısı", "Excel Yükle / Önizle",
                             "DEĞİŞİKLİKLERİ SHOPIFY'A UYGULA", "DEĞİŞİKLİKLERDEN VAZGEÇ"}) {
        widgets.push_back(new QPushButton(QString::fromUtf8(text), &holder));
        row->add_widget(widgets.back());
    }
    auto* note = new ElidedLabel(&holder);
    note->set_full_text("Son senkronizasyon: 27.12.2026 02:05");
    widgets.insert(widgets.begin() + 1, note);
    // The note goes second: rebuild the row in that order.
    while (row->count() > 0) delete row->takeAt(0);
    // takeAt handed over only the layout items, so deleting them left the widgets alive under
    // holder, ready to be added again. Only the note gets 1, which lets it grow past its size hint
    // on a line with room to spare.
    for (QWidget* widget : widgets) row->add_widget(widget, widget == note ? 1 : 0);
    holder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));

    for (const int width : {1800, 700, 400, 120}) {
        SCOPED_TRACE(width);
        const int height = row->heightForWidth(width);
        // The row is laid out directly, without resizing holder, so it gets exactly the width
        // under test and the height it asked for itself.
        row->setGeometry(QRect(0, 0, width, height));
        int bottom = 0;
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            const QRect r = widgets[i]->geometry();
            // A widget that asks for more than the row has can get only the row's width: a hint of
            // 200 must be met in full at 400, but at 120 the floor drops to 120.
            EXPECT_GE(r.width(), std::min(widgets[i]->sizeHint().width(), width)) << i;
            EXPECT_GE(r.left(), 0);
            // QRect::right() is the last pixel inside, left + width - 1, so a row 400 wide may
            // reach 399. The + 1 on the bottom edge makes up for the same offset.
            EXPECT_LE(r.right(), width - 1);
            bottom = std::max(bottom, r.bottom() + 1);
            for (std::size_t j = i + 1; j < widgets.size(); ++j) {
                const QRect later = widgets[j]->geometry();
                EXPECT_FALSE(r.intersects(later)) << i << " and " << j;
                // Left to right on one line, or on a later line.
                const bool same_line = later.top() <= r.bottom() && r.top() <= later.bottom();
                // Two widgets are on one line when their vertical spans overlap; equal tops are
                // not required, because a label and a button may differ in height.
                EXPECT_TRUE(same_line ? later.left() > r.right() : later.top() > r.bottom()) << i << " before " << j;
            }
        }
        // The lowest edge must meet the promised height exactly: a smaller promise would cut the
        // last line, a larger one would leave an empty strip.
        EXPECT_EQ(bottom, height);
        if (width >= note->sizeHint().width()) EXPECT_EQ(note->text().toStdString(), note->full_text().toStdString());
    }

    // Wide enough: one line, and the stretching note takes the room left.
    row->setGeometry(QRect(0, 0, 1800, row->heightForWidth(1800)));
    for (QWidget* widget : widgets) EXPECT_EQ(widget->geometry().center().y(), widgets[0]->geometry().center().y());
    // The last pixel of a row 1800 wide is 1799. The final button gets there because the note
    // before it takes up the spare width.
    EXPECT_EQ(widgets.back()->geometry().right(), 1799);
    EXPECT_GT(note->width(), note->sizeHint().width());

    // A hidden widget leaves no gap.
    widgets[0]->hide();
    row->setGeometry(QRect(0, 0, 1800, row->heightForWidth(1800)));
    EXPECT_EQ(note->geometry().left(), 0);
}

// A card's lines go on to further lines at word boundaries when the card is
// narrow, every shown line fits, no word is lost, and the card grows.
TEST(CardButton, LinesWrapAtWordsAndTheCardGrows) {
    QWidget holder;
    auto* card = new CardButton(&holder);
    const QString text = QString::fromUtf8("GÖRSEL SEO  •  185 ilgi bekliyor\nALT ve dosya adı puanı düşük görseller önce");
    card->set_full_text(text);
    holder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
    // simplified() turns line breaks and runs of blanks into single spaces, so the lists compare
    // equal wherever the lines were broken.
    const auto words = [](const QString& s) { return s.simplified().split(' '); };
    int last_height = 0;
    // The widths must go from wide to narrow, since the height check in the loop expects each card
    // to be at least as tall as the one before.
    for (const int width : {card->sizeHint().width() + 40, 260, 160}) {
        SCOPED_TRACE(width);
        card->resize(width, card->heightForWidth(width));
        const QString shown = card->text();
        EXPECT_EQ(words(shown), words(text));
        // The size hint less the widest line of the text is what the card needs around its text.
        // With a hint of 300 and a text of 260 that is 40, so a card 160 wide has room for 120.
        const int room = width - (card->sizeHint().width() - card->fontMetrics().size(0, text).width());
        for (const QString& line : shown.split('\n')) EXPECT_LE(card->fontMetrics().horizontalAdvance(line), room);
        EXPECT_GE(card->heightForWidth(width), last_height);
        last_height = card->heightForWidth(width);
    }
    EXPECT_GT(last_height, card->sizeHint().height());  // more lines at 160 than on two lines
    // Widening the card again must bring back the original two lines, so the wrapping has to start
    // from the full text and not from the lines last shown.
    card->resize(card->sizeHint().width() + 40, card->sizeHint().height());
    EXPECT_EQ(card->text(), text);
    EXPECT_EQ(card->full_text(), text);
}

// Every command of the centres' rows is whole and inside its page at the
// smallest window, in both languages.
TEST(WrappingRow, NoCommandOfTheCentresIsCutAtTheSmallestWindow) {
    for (const char* language : {"tr", "en"}) {
        SCOPED_TRACE(language);
        // Each language gets its own data directory. It is declared before the window, so it is
        // also destroyed after it.
        testing::TempDataDir data;
        // The language is set and saved before the window is built, so that the widths measured
        // belong to this language's texts.
        i18n::configure(app_paths().LOCALES_DIR, language);
        save_store_profile(json::object{{"language", language}});
        ManagerApp app;
        app.resize(1180, 760);
        app.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
        // An ASSERT in this lambda leaves only the lambda: a null button ends the check of its
        // page, and the test goes on with the next page.
        const auto check = [&](int sidebar_id, QWidget* page, const std::vector<QPushButton*>& buttons) {
            // The page is brought to the front and pending events are run first, so that its
            // geometry is settled before it is measured.
            app._select_nav(sidebar_id);
            testing::pump();
            ASSERT_NE(page, nullptr);
            const QRect inside = page->rect();
            for (QPushButton* button : buttons) {
                ASSERT_NE(button, nullptr);
                SCOPED_TRACE(button->text().toStdString());
                EXPECT_GE(button->width(), button->sizeHint().width());
                // A button may sit several containers deep, so its corner is mapped into the
                // page's coordinates, the ones page->rect() uses. mapTo needs the page to be an
                // ancestor of the button, which also goes for the buttons held by app.
                const QRect r(button->mapTo(page, QPoint(0, 0)), button->size());
                EXPECT_TRUE(inside.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
            }
        };
        ProductCenterPage& products = *app.product_page;
        ProductEditor& editor = *app.product_editor;
        check(1, &products,
              {products.sync_button, products.export_button, products.load_excel_button, app.apply_product_pending_btn,
               app.discard_product_pending_btn, editor.reload_btn, editor.save_current_product_btn, editor.preview_btn});
        CollectionsPage& collections = *app.collections_page;
        check(3, &collections,
              {collections.sync_btn, collections.export_btn, collections.import_btn, app.apply_collection_pending_btn,
               app.discard_collection_pending_btn});
        // The label is found by its object name, so renaming it in the page makes the next line
        // end the whole test, with the later pages unchecked.
        auto* sync_note = collections.findChild<ElidedLabel*>("collectionSyncLabel");
        ASSERT_NE(sync_note, nullptr);
        EXPECT_EQ(sync_note->text().toStdString(), sync_note->full_text().toStdString());
        MediaCenterPage& media = *app.media_page;
        check(5, &media,
              {media.sync_button, media.export_button, media.suggested_export_button, media.load_excel_button,
               app.apply_media_pending_btn, app.discard_media_pending_btn, media.open_focused_button,
               media.preview_button, media.save_current_media_btn, media.open_image_button, media.reload_button});
        TagsPage& tags = *app.tags_page;
        check(9, &tags, {tags.fetch_btn, tags.new_btn, tags.export_btn, tags.import_btn, tags.apply_btn});
        CleanerPage& cleaner = *app.cleaner_page;
        check(7, &cleaner, {cleaner.sync_btn, cleaner.analyze_btn, cleaner.import_btn, app.cleaner_apply_btn});
    }
}

}  // namespace
}  // namespace tessellor
