// The interface under a Turkish process locale (which Qt sets from the
// environment): number dialogs and heading sorts read numbers with a point,
// and the program keeps C numbers in its process locale once Qt runs.
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/process_locale.h"
#include "desktop/shell/widget_behaviours.h"
#include "tests/support/turkish_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace tessellor {
namespace {

// Answers every input dialog with the given text.
class DialogAnswer {
public:
    explicit DialogAnswer(std::optional<std::string> text)
        : previous_(set_dialog_handler([text](const DialogRequest&) { return text; })) {}
    ~DialogAnswer() { set_dialog_handler(previous_); }

private:
    DialogHandler previous_;
};

TEST(LocaleFreeDialogs, NumberDialogsReadWhatTheUserTyped) {
    testing::TurkishLocale turkish;
    ASSERT_TRUE(turkish.active());
    struct Case {
        const char* typed;
        std::optional<double> real;
        std::optional<long long> whole;
    };
    const Case cases[] = {
        {"3.5", 3.5, std::nullopt},   {"-12", -12.0, -12},       {"1e+300", 1e300, std::nullopt},
        {"42", 42.0, 42},             {"3,5", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt}, {"7 kg", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        DialogAnswer answer{std::string(c.typed)};
        EXPECT_EQ(askfloat(nullptr, "Değer", "Sayı"), c.real) << c.typed;
        EXPECT_EQ(askinteger(nullptr, "Değer", "Sayı"), c.whole) << c.typed;
    }
    DialogAnswer cancelled{std::nullopt};
    EXPECT_EQ(askfloat(nullptr, "Değer", "Sayı"), std::nullopt);
}

TEST(LocaleFreeSorting, HeadingSortReadsNumbersAsWrittenInTheList) {
    testing::TurkishLocale turkish;
    EXPECT_EQ(_tree_sort_value("1.234,5", true).number, 1234.5);
    EXPECT_EQ(_tree_sort_value("3,25 TL", true).number, 3.25);
    EXPECT_EQ(_tree_sort_value("1200 × 800", false, true).number, 960000);
}

TEST(ProcessLocale, NumbersStayCWhileTheLanguageOfTheUserIsKept) {
    testing::TurkishLocale turkish;
    use_c_numbers_in_process_locale();
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    const char* ctype = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(ctype, nullptr);
    EXPECT_EQ(std::strncmp(ctype, "tr_TR", 5), 0) << ctype;  // language detection still sees the user's locale
}

}  // namespace
}  // namespace tessellor
