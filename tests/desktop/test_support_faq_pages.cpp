// The support page's links and mails and the FAQ page's sections.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/links/mail_link.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/external_links.h"
#include "desktop/shell/manager_app.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tessellor {
namespace {

using testing::BoxRecorder;

// The shipped packs, Turkish active.
class ShippedPacks : public ::testing::Environment {
public:
    // Googletest runs this before the first test, so ui_text finds the Turkish texts inside test
    // bodies; a call from a static initialiser would come too early.
    void SetUp() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }
};
// The initialiser registers the environment before main runs the tests; googletest owns and
// deletes the object.
const auto* const shipped_packs = ::testing::AddGlobalTestEnvironment(new ShippedPacks);

// Records every address instead of opening it; answers with `result`.
class OpenedLinks {
public:
    // Replaces the process-wide opener and keeps the earlier one for the destructor, so nested
    // recorders must end in reverse order. The lambda captures this, so the object must not move
    // while it is installed.
    explicit OpenedLinks(bool result = true) {
        previous_ = set_url_opener([this, result](const std::string& address) {
            opened.push_back(address);
            return result;
        });
    }
    ~OpenedLinks() { set_url_opener(previous_); }
    std::vector<std::string> opened;

private:
    UrlOpener previous_;
};

// The search covers all descendants of root and compares the translated text exactly. Qt reads a
// single '&' in a button text as the shortcut marker, so a literal one is doubled first: "A & B"
// is looked up as "A && B". Without a match the result is null, which callers check before
// clicking.
QPushButton* button_with_text(QWidget* root, const std::string& source) {
    const QString wanted = QString::fromStdString(ui_text(source)).replace('&', "&&");
    for (auto* b : root->findChildren<QPushButton*>()) {
        if (b->text() == wanted) return b;
    }
    return nullptr;
}

// Sets the review address for one scope; null stands for an unset variable. It must be created
// before the ManagerApp that is to see the value, since the settings are reloaded here. The
// destructor unsets the variable and reloads again.
class ReviewUrl {
public:
    explicit ReviewUrl(const char* value) {
        if (value) setenv("TESSELLOR_SHOPIFY_REVIEW_URL", value, 1);
        else unsetenv("TESSELLOR_SHOPIFY_REVIEW_URL");
        reload_settings_for_tests();
    }
    ~ReviewUrl() {
        unsetenv("TESSELLOR_SHOPIFY_REVIEW_URL");
        reload_settings_for_tests();
    }
};

// Each expected link is rebuilt with mailto_address from the translated texts, which ties a button
// to its recipient, subject and body in one comparison.
TEST(SupportPage, MailButtonsOpenEncodedMailsInTheInterfaceLanguage) {
    testing::TempDataDir data;
    ManagerApp app;
    OpenedLinks links;
    const TextParams version = {{"version", APP_VERSION}};
    struct Case {
        const char* button;
        const char* address;
        std::string subject;
        std::string body;
    };
    // The order matters further down: every click appends one link, so a row's position here is
    // also its index in links.opened.
    const Case cases[] = {
        {"support.help.email", KESTROVA_SUPPORT_EMAIL, ui_text("support.help.subject", version),
         ui_text("support.help.mail_body", version)},
        {"support.problem.button", KESTROVA_SUPPORT_EMAIL, ui_text("support.problem.subject", version),
         ui_text("support.problem.body", version)},
        {"support.feedback.button", KESTROVA_FEEDBACK_EMAIL, ui_text("support.feedback.subject"),
         ui_text("support.feedback.body", version)},
        {"support.security.button", KESTROVA_SECURITY_EMAIL, ui_text("support.security.subject"),
         ui_text("support.security.body")},
    };
    for (const auto& c : cases) {
        QPushButton* button = button_with_text(app.support_tab, c.button);
        ASSERT_NE(button, nullptr) << c.button;
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_FALSE(links.opened.empty()) << c.button;
        const std::string link = links.opened.back();
        EXPECT_EQ(link, mailto_address(c.address, c.subject, c.body)) << c.button;
        // Real texts, all of them encoded: no blank, line break or raw '&' in the values.
        EXPECT_NE(c.subject, c.button);
        EXPECT_EQ(link.find_first_of(" \n\r"), std::string::npos) << link;
        // The one '&' allowed separates the subject and body fields; an unencoded '&' in a text
        // would raise the count to 2 and cut that field short.
        EXPECT_EQ(std::count(link.begin(), link.end(), '&'), 1) << link;
    }
    // Every mail except the security one names the version.
    EXPECT_NE(links.opened[0].find(percent_encode(APP_VERSION)), std::string::npos);
    // Index 2 is the feedback mail. Its subject is built without the version, so here the body has
    // to supply it.
    EXPECT_NE(links.opened[2].find(percent_encode(APP_VERSION)), std::string::npos);
}

TEST(SupportPage, SocialButtonsOpenTheMakersPages) {
    testing::TempDataDir data;
    ManagerApp app;
    OpenedLinks links;
    const std::pair<const char*, const char*> cases[] = {
        {"Instagram", KESTROVA_INSTAGRAM_URL},
        {"TikTok", KESTROVA_TIKTOK_URL},
        {"YouTube", KESTROVA_YOUTUBE_URL},
        {"support.website", KESTROVA_WEBSITE_URL},
    };
    for (const auto& [label, url] : cases) {
        QPushButton* button = button_with_text(app.support_tab, label);
        ASSERT_NE(button, nullptr) << label;
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_FALSE(links.opened.empty());
        EXPECT_EQ(links.opened.back(), url);
    }
}

TEST(SupportPage, ReviewButtonFollowsTheTrimmedSetting) {
    const std::tuple<const char*, bool, std::string> cases[] = {
        {nullptr, false, ""},
        {"   \t", false, ""},
        {"  https://apps.shopify.com/tessellor/reviews  ", true, "https://apps.shopify.com/tessellor/reviews"},
    };
    // The address is set before the app exists, and reverse destruction order removes the app
    // before the setting is withdrawn for the next case.
    for (const auto& [value, enabled, opened] : cases) {
        ReviewUrl review(value);
        testing::TempDataDir data;
        ManagerApp app;
        OpenedLinks links;
        auto* button = app.support_tab->findChild<QPushButton*>("supportReviewButton");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isEnabled(), enabled) << (value ? value : "(unset)");
        // findChild also returns hidden widgets, so this checks that the pending label exists
        // exactly when the button is disabled, not that it can be seen.
        EXPECT_EQ(app.support_tab->findChild<QLabel*>("supportReviewPending") != nullptr, !enabled);
        if (enabled) {
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_EQ(links.opened.size(), 1u);
            EXPECT_EQ(links.opened[0], opened);
        }
    }
}

// A blank address is refused without a box, while one the opener turns down ends in a single error
// box. The recorder of boxes spans both parts, so the successful open must add none either.
TEST(ExternalLinks, EmptyAddressOpensNothingAndARefusalShowsTheErrorBox) {
    testing::TempDataDir data;
    BoxRecorder boxes;
    {
        OpenedLinks links;
        EXPECT_FALSE(_open_external_link_for_app("   "));
        EXPECT_TRUE(links.opened.empty());
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_TRUE(_open_external_link_for_app("  https://kestrova.com/a  "));
        EXPECT_EQ(links.opened.back(), "https://kestrova.com/a");
    }
    OpenedLinks refusing(false);
    EXPECT_FALSE(_open_external_link_for_app("https://kestrova.com/b"));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].kind, MessageBoxKind::error);
    EXPECT_EQ(boxes.boxes()[0].title, ui_text("support.link_error.title"));
    EXPECT_NE(boxes.boxes()[0].message.find("https://kestrova.com/b"), std::string::npos);
}

TEST(ExternalLinks, OnlyHttpsAndMailtoOpenAndBlanksOrTurkishLettersAreEncoded) {
    testing::TempDataDir data;
    BoxRecorder boxes;
    OpenedLinks links;
    const std::string mail = mailto_address(KESTROVA_SUPPORT_EMAIL, "Şikâyet ve öneri", "Merhaba,\nürün listesi açılmıyor.");
    // Left is the address given, right the link handed to the opener. The letter ı is the UTF-8
    // bytes C4 B1 and becomes %C4%B1, a blank becomes %20, and an existing %2F stays instead of
    // turning into %252F. For the same reason the finished mail link passes unchanged.
    const std::pair<std::string, std::string> opened[] = {
        {"https://kestrova.com/yardım sayfası", "https://kestrova.com/yard%C4%B1m%20sayfas%C4%B1"},
        {"HTTPS://Kestrova.com/a?q=1&r=%2F", "https://kestrova.com/a?q=1&r=%2F"},
        {mail, mail},
        {"mailto:destek@kestrova.com?subject=Bir soru", "mailto:destek@kestrova.com?subject=Bir%20soru"},
    };
    for (const auto& [address, link] : opened) {
        EXPECT_TRUE(_open_external_link_for_app(address)) << address;
        ASSERT_FALSE(links.opened.empty());
        EXPECT_EQ(links.opened.back(), link) << address;
    }
    EXPECT_TRUE(boxes.boxes().empty());

    const std::size_t handed_on = links.opened.size();
    // Besides other schemes, the list has an address without a scheme and two schemes with nothing
    // behind them. A refusal shows a box, unlike a blank address, which stays silent.
    for (const char* address : {"http://kestrova.com", "file:///etc/passwd", "javascript:alert(1)", "kestrova.com",
                                "https://", "ftp://kestrova.com/a", "mailto:"}) {
        EXPECT_FALSE(openable_link(address)) << address;
        EXPECT_FALSE(_open_external_link_for_app(address)) << address;
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes().back().title, ui_text("support.link_error.title"));
        EXPECT_EQ(boxes.boxes().back().message,
                  ui_text("support.link_error.body",
                          {{"error", ui_text("support.link_error.not_allowed", {{"address", address}})}}));
    }
    EXPECT_EQ(links.opened.size(), handed_on);  // none of them was handed on
}

TEST(ExternalLinks, WhenNothingOpensTheAddressTheBoxShowsTheAddressToCopy) {
    testing::TempDataDir data;
    BoxRecorder boxes;
    OpenedLinks nothing_opens(false);
    // The box shows this address as the caller wrote it, with its blank and Turkish letters, not
    // in the percent-encoded form.
    EXPECT_FALSE(_open_external_link_for_app("https://kestrova.com/yardım sayfası"));
    EXPECT_FALSE(_open_mailto_for_app(KESTROVA_SUPPORT_EMAIL, "Konu", "Gövde metni"));
    ASSERT_EQ(boxes.boxes().size(), 2u);
    const auto copy_text = [](const std::string& address) {
        return ui_text("support.link_error.body",
                       {{"error", ui_text("support.link_error.copy_address", {{"address", address}})}});
    };
    EXPECT_EQ(boxes.boxes()[0].message, copy_text("https://kestrova.com/yardım sayfası"));
    EXPECT_EQ(boxes.boxes()[1].message, copy_text(KESTROVA_SUPPORT_EMAIL));  // the mail address, not the encoded link
}

TEST(FaqPage, FortySevenQuestionsInSevenSectionTabs) {
    testing::TempDataDir data;
    ManagerApp app;
    ASSERT_NE(app.faq_notebook, nullptr);
    // Listed in tab order, since the loop compares by index. The counts add up to 9 + 6 + 8 + 6 +
    // 6 + 6 + 6 = 47.
    const std::pair<const char*, int> sections[] = {
        {"faq.section.general", 9}, {"faq.section.collections", 6}, {"faq.section.products", 8},
        {"faq.section.images", 6},  {"faq.section.cleaner", 6},     {"faq.section.seo", 6},
        {"faq.section.settings", 6},
    };
    // This stops the test on a mismatch, because the loop calls widget(i) and a missing tab would
    // give a null page.
    ASSERT_EQ(app.faq_notebook->count(), 7);
    int total = 0;
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(app.faq_notebook->tabText(i).toStdString(), ui_text(sections[i].first));
        const auto questions = app.faq_notebook->widget(i)->findChildren<QLabel*>("faqQuestion");
        const auto answers = app.faq_notebook->widget(i)->findChildren<QLabel*>("faqAnswer");
        EXPECT_EQ(questions.size(), sections[i].second) << sections[i].first;
        EXPECT_EQ(answers.size(), sections[i].second);
        // Each text comes from the packs: a key would show through untranslated.
        for (auto* label : questions) EXPECT_FALSE(label->text().startsWith("faq.")) << label->text().toStdString();
        for (auto* label : answers) EXPECT_FALSE(label->text().startsWith("faq.")) << label->text().toStdString();
        total += static_cast<int>(questions.size());
    }
    EXPECT_EQ(total, 47);
}

}  // namespace
}  // namespace tessellor
