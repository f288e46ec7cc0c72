// The SEO score header of the editors: its first state, the badge colours
// at their limits, the criteria table and its toggle, and a screenshot of
// the header in each band and in both languages
// (build/screenshots/seo_score_header_*.png).
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/scores/media_filename_analysis.h"
#include "catalog_core/scores/media_seo_score.h"
#include "catalog_core/scores/record_seo_scores.h"
#include "desktop/seo/score_header.h"
#include "desktop/shell/fitted_labels.h"
#include "desktop/shell/manager_app.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "tests/support/text_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tessellor {
namespace {

// Registered during static initialization, before main runs the tests. GoogleTest takes ownership
// of the environment and deletes it.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

using testing::repeat_text;

// The environment variable wins whenever it is set. Otherwise the folder lies beside the working
// directory: a run started in build/tests writes to build/screenshots.
std::filesystem::path screenshot_dir() {
    if (const char* dir = std::getenv("TL_SCREENSHOT_DIR")) return dir;
    return std::filesystem::current_path().parent_path() / "screenshots";
}

// Gives each test its own window and an empty page to put headers on. The headers are registered
// in the window's _seo_score_panels under a key such as "product", and the helpers look the panel
// up again at each call, so they follow a header that has been replaced.
class ScoreHeaderTest : public ::testing::Test {
protected:
    ScoreHeaderTest() {
        page = new QWidget(&app);
        page->setLayout(new QVBoxLayout);
    }

    // The text keys are built from the panel key: "media" gives "media.select_prompt" and
    // "media.seo_score.badge". The created frame is not in any layout yet, so it is added to the
    // page here.
    QFrame* build(const std::string& key = "product") {
        QFrame* outer = _create_seo_score_header(app, page, key, key + ".select_prompt", key + ".seo_score.badge");
        page->layout()->addWidget(outer);
        return outer;
    }
    // at() throws when no header is registered, so tests for unknown keys ask count() instead.
    ScorePanel& panel(const std::string& key = "product") { return app._seo_score_panels.at(key); }
    // The whole title (a long one is shown shortened).
    std::string title_text(const std::string& key = "product") {
        return panel(key).outer->findChild<ElidedLabel*>("seoScoreTitle")->full_text().toStdString();
    }
    // Reads the colour from a dynamic property on the badge, not from painted pixels. Without that
    // property the result is an empty string.
    std::string badge_colour(const std::string& key = "product") {
        return panel(key).badge->property("badgeColour").toString().toStdString();
    }
    // One entry per criterion, with its name, its points such as "20/30" and its explanation. An
    // empty table gives an empty vector.
    std::vector<std::vector<std::string>> table(const std::string& key = "product") {
        std::vector<std::vector<std::string>> lines;
        QTreeWidget* tree = panel(key).tree;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const auto* item = tree->topLevelItem(i);
            lines.push_back({item->text(0).toStdString(), item->text(1).toStdString(), item->text(2).toStdString()});
        }
        return lines;
    }

    // Declared before app so that the temporary data folder exists when the window is built and is
    // removed only after the window is gone.
    tessellor::testing::TempDataDir data;
    ManagerApp app;
    // Not an owning pointer: the page is a child of app and is deleted with it, unless a test
    // detaches it.
    QWidget* page = nullptr;
};

TEST_F(ScoreHeaderTest, StartsWithThePromptAGreyDashAndAClosedEmptyTable) {
    // Calls the function directly instead of build(), which would add the frame to the layout and
    // spoil the check that the layout is still empty.
    QFrame* outer = _create_seo_score_header(app, page, "product", "product.select_prompt", "product.seo_score.badge");
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->parentWidget(), page);
    EXPECT_EQ(page->layout()->count(), 0);  // the caller places it
    ASSERT_EQ(app._seo_score_panels.count("product"), 1u);
    ScorePanel& p = panel();
    EXPECT_EQ(p.outer, outer);
    // The label and the variable behind it are checked separately, as both have to hold the
    // prompt.
    EXPECT_EQ(title_text(), ui_text("product.select_prompt"));
    EXPECT_EQ(p.title_var->get(), ui_text("product.select_prompt"));
    EXPECT_EQ(p.badge->text().toStdString(), ui_text("product.seo_score.badge", {{"score", "—"}}));
    EXPECT_EQ(badge_colour(), SEO_SCORE_BADGE_IDLE);
    EXPECT_FALSE(p.expanded);
    // isHidden() reports the widget's own state. isVisible() would be false either way here,
    // because the window is never shown.
    EXPECT_TRUE(p.body->isHidden());
    EXPECT_EQ(p.tree->topLevelItemCount(), 0);
    EXPECT_EQ(p.tree->columnCount(), 3);
    EXPECT_EQ(p.tree->headerItem()->text(0).toStdString(), ui_text("score.criterion"));
    EXPECT_EQ(p.tree->columnWidth(0), 185);
    EXPECT_EQ(p.tree->columnWidth(1), 90);
    EXPECT_EQ(p.badge_key, "product.seo_score.badge");
    EXPECT_EQ(p.badge->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(ScoreHeaderTest, BadgeColourChangesAtSixtyAndEighty) {
    build();
    // Both sides of each limit are covered, 59 and 60, then 79 and 80. The values 39 and 59 share
    // one red: the badge does not tell the lowest scores apart.
    const std::pair<int, const char*> cases[] = {{0, "#C00000"},  {39, "#C00000"}, {59, "#C00000"}, {60, "#B26A00"},
                                                 {79, "#B26A00"}, {80, "#2E7D32"}, {100, "#2E7D32"}};
    for (const auto& [score, colour] : cases) {
        _render_seo_score_panel(app, "product", "Elbise", score, {});
        EXPECT_EQ(badge_colour(), colour) << score;
        // The plain function must agree with the badge; EXPECT_STREQ compares the characters, not
        // the pointers.
        EXPECT_STREQ(seo_score_badge_colour(score), colour);
        EXPECT_EQ(panel().badge->text().toStdString(),
                  ui_text("product.seo_score.badge", {{"score", std::to_string(score)}}));
    }
}

TEST_F(ScoreHeaderTest, RenderFillsTheTableWithoutOpeningItAndTheBadgeToggles) {
    build();
    // Built to reach different results per criterion: a 45-character description earns 20 of 30, a
    // 30-character SEO title the full 25, the handle 5 of 10, and the absent category 0 of 10. The
    // meta description is missing as well.
    const json::object product{{"descriptionHtml", repeat_text("a", 45)},
                               {"seo", json::object{{"title", repeat_text("t", 30)}}},
                               {"handle", "Elbise"}};
    const ScoreResult score = product_seo_score(product);
    _render_seo_score_panel(app, "product", "Yazlık Elbise", score);
    EXPECT_EQ(title_text(), "Yazlık Elbise");
    EXPECT_FALSE(panel().expanded);
    EXPECT_TRUE(panel().body->isHidden());
    const auto lines = table();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], (std::vector<std::string>{ui_text("product.seo.description"), "20/30",
                                                  ui_text("score.text.improvable", {{"count", "45"}})}));
    EXPECT_EQ(lines[1][1], "25/25");
    // The missing meta text is reported with a count of 0 and the wanted range of 80 to 160
    // characters.
    EXPECT_EQ(lines[2][2], ui_text("product.seo.meta_missing", {{"count", "0"}, {"minimum", "80"}, {"maximum", "160"}}));
    EXPECT_EQ(lines[3][1], "5/10");
    EXPECT_EQ(lines[4][1], "0/10");

    // Opens the table with a real click on the badge, while the closing below calls the toggle
    // function, so both ways are exercised.
    QTest::mouseClick(panel().badge, Qt::LeftButton);
    EXPECT_TRUE(panel().expanded);
    EXPECT_FALSE(panel().body->isHidden());
    // A header opened for one record stays open for the next.
    _render_seo_score_panel(app, "product", "", 100, {});
    EXPECT_TRUE(panel().expanded);
    // An empty title is shown as a dash, so the header never looks blank.
    EXPECT_EQ(title_text(), "—");
    EXPECT_TRUE(table().empty());  // zero rows empty the table and still set title and badge
    EXPECT_EQ(badge_colour(), "#2E7D32");
    _toggle_seo_score_panel(app, "product");
    EXPECT_FALSE(panel().expanded);
    EXPECT_TRUE(panel().body->isHidden());
}

TEST_F(ScoreHeaderTest, UnknownKeysDoNothingAndASecondHeaderReplacesTheFirst) {
    // Taken before the calls with an unknown key, so the comparison shows that neither of them
    // added a panel.
    const std::size_t panels = app._seo_score_panels.size();  // the pages' own headers
    _toggle_seo_score_panel(app, "unknown");
    _render_seo_score_panel(app, "unknown", "x", 50, {});
    EXPECT_EQ(app._seo_score_panels.count("unknown"), 0u);
    EXPECT_EQ(app._seo_score_panels.size(), panels);

    QFrame* first = build();
    // The second header takes over the map entry, but the first frame stays alive as a child of
    // the page. That is why its title can still be read below, where it must be the untouched
    // prompt.
    QFrame* second = build();
    EXPECT_NE(first, second);
    EXPECT_EQ(panel().outer, second);
    _render_seo_score_panel(app, "product", "Yeni", 70, {});
    EXPECT_EQ(title_text(), "Yeni");
    EXPECT_EQ(first->findChild<ElidedLabel*>("seoScoreTitle")->full_text().toStdString(), ui_text("product.select_prompt"));
}

TEST_F(ScoreHeaderTest, AnImageWithReviewReasonsShowsThemJoinedInItsFileNameLine) {
    build("media");
    // The file name has two faults at once, a camera's name and not being a slug, so the joining
    // of several reasons can be tested.
    const json::object image{{"id", "m1"}, {"alt", "Elbise"}, {"filename", "IMG_1234.jpg"},
                             {"product_ids", json::array{"p1"}}, {"product_titles", json::array{"Yazlık Elbise"}}};
    _render_seo_score_panel(app, "media", "Yazlık Elbise", media_seo_score(image));
    const auto lines = table("media");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1][1], "20/50");
    // The order matters: the camera reason comes first, then the slug reason, with the same
    // separator as expected in the cell.
    const std::string reasons = ui_text(FILENAME_REASON_CAMERA) + " • " + ui_text(FILENAME_REASON_NOT_SLUG);
    EXPECT_EQ(lines[1][2], ui_text("media.seo.filename_review", {{"reasons", reasons}}));
    // Needed beside the comparison above: if the text lacked its place for the reasons, both sides
    // would be equal and still show none of them.
    EXPECT_NE(lines[1][2].find(reasons), std::string::npos) << lines[1][2];
}

// Both headers in Turkish and in English: the product header idle and in
// each band, opened, and the image header with review reasons, on a white
// page of the editor's width.
TEST_F(ScoreHeaderTest, ScreenshotsInEachBandAndLanguage) {
    // A window of its own, shown, so that every render is laid out before the grab.
    page->setParent(nullptr);
    // The name limits the style rule to the page itself, so the white background is not forced on
    // the widgets inside the header.
    page->setObjectName("shotPage");
    page->setStyleSheet("QWidget#shotPage { background: #FFFFFF; }");
    page->resize(760, 300);
    page->show();
    std::filesystem::create_directories(screenshot_dir());
    // Events are handled and the layout is brought up to date before measuring, and again after
    // resizing, so the grab shows the final arrangement. An ASSERT in here leaves only the lambda,
    // and the test continues with the next picture.
    const auto shoot = [&](const std::string& name) {
        QCoreApplication::processEvents();
        page->layout()->activate();
        page->adjustSize();
        // adjustSize() may change the width too, so it is set back to 760 and only the height
        // follows the content.
        page->resize(760, page->sizeHint().height());
        QCoreApplication::processEvents();
        const QPixmap shot = page->grab();
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(QString::fromStdString((screenshot_dir() / ("seo_score_header_" + name + ".png")).string())));
    };
    // Only the headers of this test on the page.
    const auto fresh_header = [&](const std::string& key) {
        // Deletes only frames that sit on this test's page; those of the window's own pages keep
        // their widgets. This has to happen before the map is cleared, since the map is how the
        // frames are found. Deleting a frame also takes it out of the layout.
        for (auto& [existing, panel] : app._seo_score_panels) {
            if (panel.outer && panel.outer->parentWidget() == page) delete panel.outer.data();
        }
        app._seo_score_panels.clear();
        build(key);
    };

    const struct {
        const char* name;
        json::object product;
    } bands[] = {
        {"empty", json::object{}},
        {"critical", json::object{{"descriptionHtml", "<p>Kısa</p>"}, {"handle", "Yazlık Elbise"}}},
        {"low", json::object{{"descriptionHtml", repeat_text("a", 120)}, {"seo", json::object{{"title", repeat_text("t", 30)}}}}},
        {"medium", json::object{{"descriptionHtml", repeat_text("a", 120)},
                                {"seo", json::object{{"title", repeat_text("t", 30)}, {"description", repeat_text("d", 40)}}},
                                {"handle", "yazlik-elbise"}}},
        {"good", json::object{{"descriptionHtml", repeat_text("a", 120)},
                              {"seo", json::object{{"title", repeat_text("t", 30)}, {"description", repeat_text("d", 90)}}},
                              {"handle", "yazlik-elbise"}, {"category", json::object{{"id", "c"}}}}},
    };
    // Matches the bands by position: empty, critical and low share the red, medium is amber and
    // good is green. A band added above needs its colour at the same place here.
    const char* colours[] = {"#C00000", "#C00000", "#C00000", "#B26A00", "#2E7D32"};
    // The title says 1 L and the file name 500ml, so the analysis has two different amounts to
    // compare.
    const json::object image{{"id", "m1"}, {"alt", "Çiçekli elbise"}, {"filename", "Elbise_500ml.jpg"},
                             {"product_ids", json::array{"p1"}}, {"product_titles", json::array{"Kadın Yazlık Elbise 1 L"}}};

    for (const std::string language : {"tr", "en"}) {
        SCOPED_TRACE(language);
        // The language is set before the headers are created, so their prompt and column headings
        // are made in it.
        set_ui_language(language);
        fresh_header("product");
        shoot("idle_" + language);
        EXPECT_EQ(title_text(), ui_text("product.select_prompt"));
        // Opened once while idle; the table then stays open through all the renders that follow.
        _toggle_seo_score_panel(app, "product");
        int i = 0;
        for (const auto& band : bands) {
            const ScoreResult score = product_seo_score(band.product);
            _render_seo_score_panel(app, "product", "Kadın Yazlık Çiçekli Elbise", score);
            EXPECT_EQ(badge_colour(), colours[i++]) << band.name << " " << score.total;
            EXPECT_EQ(panel().tree->headerItem()->text(1).toStdString(), ui_text("score.points"));
            EXPECT_EQ(table().front().front(), ui_text("product.seo.description"));
            shoot(std::string(band.name) + "_" + language);
        }

        // A title longer than the room ends in "…" before the badge and shows whole on hover.
        const std::string long_title = "Kadın Yazlık Çiçekli Uzun Kollu Pamuklu Keten Karışımlı Midi Elbise Mavi";
        _render_seo_score_panel(app, "product", long_title, product_seo_score(bands[4].product));
        shoot("long_title_" + language);
        // Looked up as a plain QLabel because text() is the shortened title on screen, while the
        // fixture's title_text() returns the whole one.
        const QLabel* title = panel().outer->findChild<QLabel*>("seoScoreTitle");
        EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
        // chopped(1) removes the ellipsis; what is left has to be the beginning of the full title.
        EXPECT_TRUE(long_title.starts_with(title->text().chopped(1).toStdString())) << title->text().toStdString();
        EXPECT_EQ(title->toolTip().toStdString(), long_title);
        // geometry() is relative to the parent widget, so this comparison relies on the title and
        // the badge having the same parent. It also needs the layout done by the shot just before.
        EXPECT_LE(title->geometry().right(), panel().badge->geometry().left());

        fresh_header("media");
        _toggle_seo_score_panel(app, "media");
        _render_seo_score_panel(app, "media", "Kadın Yazlık Elbise 1 L", media_seo_score(image));
        EXPECT_EQ(badge_colour("media"), "#B26A00");
        // The reasons in the interface language; the measurement sentence stays as formatted.
        const std::string detail = table("media").at(1).at(2);
        EXPECT_NE(detail.find(ui_text(FILENAME_REASON_NOT_SLUG)), std::string::npos) << detail;
        // 1 L is converted to 1000 ml before it is compared with 500 ml. The same text is expected
        // in both languages.
        EXPECT_NE(detail.find("(1000 ml ≠ 500 ml)"), std::string::npos) << detail;
        shoot("media_" + language);
    }
    // The page was detached from the window at the start of this test, so nothing else deletes it.
    delete page;
}

}  // namespace
}  // namespace tessellor
