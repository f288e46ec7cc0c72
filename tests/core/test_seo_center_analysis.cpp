// The SEO centre's analysis: the lines of the three groups, the banner
// figures, the filters of the lines, and the memo a refresh keeps for the
// next (the same result, the same line objects for records that did not
// change, new lines for those that did).
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/seo/seo_center_analysis.h"
#include "catalog_core/seo/seo_center_memo.h"
#include "catalog_core/seo/seo_entity_filter.h"
#include "catalog_core/scores/record_seo_scores.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

// The text must hold one valid JSON object, since the parse result is dereferenced straight away.
// Each call builds a separate object, so two records made from equal text are still different
// pointers. A test that needs the very same record in two runs has to copy the SeoCenterInput
// rather than call this again.
RecordPtr record(std::string_view text) { return std::make_shared<const json::object>(json::parse(text)->get_object()); }

class SeoCenterAnalysisTest : public ::testing::Test {
protected:
    // The interface language is set once for the whole suite. The cells and options hold interface
    // text, and the memo stores the language it was filled in, so it has to be in place before the
    // first analysis.
    static void SetUpTestSuite() { i18n::configure(app_paths().LOCALES_DIR, "tr"); }

    // 100 (all five criteria), 0, and images 100, 50 and a pair with one ALT text.
    SeoCenterInput input() const {
        // The products sit at the two ends of the scale. p1 has a visible description of 116
        // characters, an SEO title of 40 and a meta description of 102, plus a clean handle and a
        // category, so it earns 30 + 25 + 25 + 10 + 10 = 100. p2 has only a plain title, which is
        // not the SEO title and earns nothing.
        SeoCenterInput in;
        in.products = {
            record(R"({"id": "p1", "title": "Keten Gömlek Beyaz", "handle": "keten-gomlek-beyaz",
                "descriptionHtml": "<p>Yüzde yüz keten kumaştan dikilen bu beyaz gömlek, sıcak yaz günlerinde serin tutar ve rahat bir kesimle dikilmiştir.</p>",
                "seo": {"title": "Keten Gömlek Beyaz, Yazlık Erkek Gömleği",
                        "description": "Nefes alan keten kumaştan, rahat kesimli beyaz erkek gömleği. Yaz günleri için hafif ve şık bir seçim."},
                "category": {"id": "c"}})"),
            record(R"({"id": "p2", "title": "Bot"})"),
        };
        // Only the product count earns points here, so this collection scores 10 of 100.
        in.collections = {record(R"({"id": "c1", "title": "Kış", "productsCount": {"count": 3}})")};
        // m2 has no file name and so gets half the points. m2 and m3 belong to the same product,
        // which the memo test needs: giving m3 the ALT text of m2 makes that text repeated on p2.
        in.images = {
            record(R"({"id": "m1", "alt": "Beyaz keten gömlek", "filename": "keten-gomlek-beyaz.jpg",
                       "product_ids": ["p1"], "product_titles": ["Keten Gömlek Beyaz"]})"),
            record(R"({"id": "m2", "alt": "Bot", "product_ids": ["p2"], "product_titles": ["Bot"]})"),
            record(R"({"id": "m3", "alt": "Kahverengi bot", "filename": "kahverengi-bot.jpg",
                       "product_ids": ["p2"], "product_titles": ["Bot"]})"),
        };
        return in;
    }
};

TEST_F(SeoCenterAnalysisTest, LinesAndBannerFigures) {
    const SeoCenterAnalysis a = analyse_seo_center(input());
    // Collects the scores in line order, so the comparisons below also check that lines keep the
    // order of the input records.
    const auto scores = [&](SeoEntityGroup g) {
        std::vector<int> out;
        for (const auto& row : a.group(g).rows) out.push_back(row->score);
        return out;
    };
    EXPECT_EQ(scores(SeoEntityGroup::product), (std::vector<int>{100, 0}));
    EXPECT_EQ(scores(SeoEntityGroup::collection), (std::vector<int>{10}));
    EXPECT_EQ(scores(SeoEntityGroup::image), (std::vector<int>{100, 50, 100}));
    EXPECT_EQ(a.group(SeoEntityGroup::product).attention, 1);
    EXPECT_EQ(a.group(SeoEntityGroup::image).attention, 1);
    // The average runs over all six lines, not over the three group averages: (100 + 0 + 10 + 100
    // + 50 + 100) / 6. The group averages of 50, 10 and about 83 would give about 48.
    EXPECT_EQ(a.overall, 60);  // 360 / 6
    // The three lines at 100; the next best, the image at 50, does not count as good.
    EXPECT_EQ(a.good, 3);
    EXPECT_FALSE(a.findings.empty());
    // The mean of the two product lines, (100 + 0) / 2.
    EXPECT_EQ(a.summary.product.score, 50);
    EXPECT_EQ(a.product_dimensions.checks, 30);
    EXPECT_EQ(a.collection_dimensions.checks, 8);

    const SeoEntityRow& bot = *a.group(SeoEntityGroup::product).rows[1];
    EXPECT_EQ(bot.id, "p2");
    // One bit is set for each criterion that falls short, so a product without any of the five has
    // all five bits set.
    EXPECT_EQ(bot.missing, 0b11111);
    EXPECT_EQ(bot.cell(0), "0/100");
    EXPECT_EQ(bot.cell(2), "Bot");
    EXPECT_EQ(bot.cell(3), "—");
    EXPECT_EQ(bot.name_key(), "bot");
    EXPECT_EQ(std::string(bot.key(0)), "0100");
    const SeoEntityRow& image = *a.group(SeoEntityGroup::image).rows[1];
    EXPECT_EQ(image.missing, 0b10);  // the file name only
    EXPECT_EQ(image.cell(3), "—");
}

TEST_F(SeoCenterAnalysisTest, FilterByStatusIssueAndSearch) {
    const SeoCenterAnalysis a = analyse_seo_center(input());
    const auto& full = *a.group(SeoEntityGroup::product).rows[0];
    const auto& bot = *a.group(SeoEntityGroup::product).rows[1];
    // The two numbers are positions in the status and issue choices, and the two flags say whether
    // the filter should accept each line.
    struct Case {
        std::size_t status, issue;
        const char* search;
        bool full, bot;
    };
    // The full product lacks nothing, so any issue position other than 0 rejects it, while the
    // bare one passes each criterion asked for. The search ignores case, and it matches parts of a
    // cell: "0/100" is found inside "100/100". The last case must give the same answers as the
    // first, because positions out of range fall back to 0 and 0.
    const Case cases[] = {
        {0, 0, "", false, true},  {1, 0, "", true, true},    {2, 0, "", false, true}, {5, 0, "", true, false},
        {1, 5, "", false, true},  {1, 1, "", false, true},   {1, 0, "KETEN gömlek", true, false},
        {1, 0, "0/100", true, true},  // the score cells "0/100" and "100/100" are searched too
        {9, 9, "", false, true},  // unknown positions: the defaults
    };
    for (const auto& c : cases) {
        const SeoEntityFilter filter = seo_entity_filter(SeoEntityGroup::product, c.status, c.issue, c.search);
        EXPECT_EQ(filter.accepts(full), c.full) << c.status << "/" << c.issue << "/" << c.search;
        EXPECT_EQ(filter.accepts(bot), c.bot) << c.status << "/" << c.issue << "/" << c.search;
    }
    // The last argument is a column, numbered as in cell(). A negative result puts the first line
    // before the second: score 0 goes before score 100.
    EXPECT_LT(compare_seo_entity_rows(bot, full, 0), 0);  // by score
    EXPECT_LT(compare_seo_entity_rows(bot, full, 2), 0);  // by name: "bot" before "keten..."
}

// The criteria tables and the score functions are separate lists that must agree position by
// position. Adding or moving a score row without its table entry fails here.
TEST_F(SeoCenterAnalysisTest, TheCriteriaTablesFollowTheScoreRows) {
    // An empty record still yields one row per criterion, so it is enough to read the keys and
    // labels.
    const auto product_rows = product_seo_score(json::object{}).rows;
    const auto criteria = seo_group_criteria(SeoEntityGroup::product);
    // This has to stop the test on a mismatch, because the loop indexes both lists with the same
    // counter.
    ASSERT_EQ(product_rows.size(), criteria.size());
    for (std::size_t i = 0; i < criteria.size(); ++i) {
        EXPECT_EQ(product_rows[i].key, criteria[i].key);
        EXPECT_EQ(product_rows[i].label_key, criteria[i].label_key);
    }
    const auto collection_rows = collection_seo_score(json::object{}).rows;
    const auto collection_criteria = seo_group_criteria(SeoEntityGroup::collection);
    ASSERT_EQ(collection_rows.size(), collection_criteria.size());
    for (std::size_t i = 0; i < collection_criteria.size(); ++i) {
        EXPECT_EQ(collection_rows[i].label_key, collection_criteria[i].label_key);
    }
    // An issue option refers to its criterion by key, so a key missing from the group's table
    // would leave an option that names no criterion. Options with an empty criterion do not filter
    // by one and are skipped.
    for (const auto group : SEO_ENTITY_GROUPS) {
        for (const auto& option : seo_issue_options(group)) {
            if (option.criterion.empty()) continue;
            bool named = false;
            for (const auto& criterion : seo_group_criteria(group)) named |= criterion.key == option.criterion;
            EXPECT_TRUE(named) << option.text;
        }
    }
}

TEST_F(SeoCenterAnalysisTest, TheMemoGivesTheSameResultAndKeepsUnchangedLines) {
    // Kept in a variable so that later runs see the same record objects, not equal copies from a
    // second input() call.
    const SeoCenterInput first = input();
    SeoCenterMemo memo;
    // The second argument is the memo to read from, here none, and the third is the one this run
    // fills for the next.
    const SeoCenterAnalysis before = analyse_seo_center(first, nullptr, &memo);
    ASSERT_EQ(memo.lines[0].size(), 2u);
    ASSERT_EQ(memo.audits.size(), 3u);

    // The same records again: every line object is the memo's.
    SeoCenterMemo again;
    const SeoCenterAnalysis same = analyse_seo_center(first, &memo, &again);
    for (const auto group : SEO_ENTITY_GROUPS) {
        const auto& a = before.group(group).rows;
        const auto& b = same.group(group).rows;
        ASSERT_EQ(a.size(), b.size());
        // This compares the pointers, not the lines they point to: an equal but rebuilt line would
        // fail.
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
    }
    EXPECT_EQ(same.findings, before.findings);
    EXPECT_EQ(same.summary, before.summary);

    // A changed product, and an image whose ALT text is now repeated on its
    // product (the other image's record is the same object).
    SeoCenterInput changed = first;
    changed.products[1] = record(R"({"id": "p2", "title": "Bot", "handle": "bot"})");
    changed.images[2] = record(R"({"id": "m3", "alt": "Bot", "filename": "kahverengi-bot.jpg",
                                   "product_ids": ["p2"], "product_titles": ["Bot"]})");
    SeoCenterMemo third;
    const SeoCenterAnalysis after = analyse_seo_center(changed, &again, &third);
    // The same input analysed without a memo is the yardstick: reuse may save work but must not
    // change a result.
    const SeoCenterAnalysis fresh = analyse_seo_center(changed);
    EXPECT_EQ(after.group(SeoEntityGroup::product).rows[0], before.group(SeoEntityGroup::product).rows[0]);
    EXPECT_NE(after.group(SeoEntityGroup::product).rows[1], before.group(SeoEntityGroup::product).rows[1]);
    // The new handle "bot" is its own slug and earns 10, the only points this product has.
    EXPECT_EQ(after.group(SeoEntityGroup::product).rows[1]->score, 10);
    // The record of m2 did not change, yet its line must be rebuilt, because an image's score also
    // depends on the ALT texts of the other images of its product. Reuse decided by the record
    // alone would keep the old score of 50.
    EXPECT_NE(after.group(SeoEntityGroup::image).rows[1], before.group(SeoEntityGroup::image).rows[1]);
    EXPECT_EQ(after.group(SeoEntityGroup::image).rows[1]->score, 25);  // m2: its ALT is repeated now, no name
    for (const auto group : SEO_ENTITY_GROUPS) {
        const auto& a = after.group(group).rows;
        const auto& b = fresh.group(group).rows;
        ASSERT_EQ(a.size(), b.size());
        // Here the lines are compared by value, since the two runs build their own objects.
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(*a[i], *b[i]);
    }
    EXPECT_EQ(after.findings, fresh.findings);
    EXPECT_EQ(after.summary, fresh.summary);
    EXPECT_EQ(after.overall, fresh.overall);
}

TEST_F(SeoCenterAnalysisTest, AMemoOfAnotherLanguageIsNotUsed) {
    SeoCenterMemo memo;
    const SeoCenterAnalysis turkish = analyse_seo_center(input(), nullptr, &memo);
    // Overwriting the field stands for a memo filled under another interface language, whose lines
    // would hold texts in that language.
    memo.language = "xx";
    SeoCenterMemo next;
    const SeoCenterAnalysis again = analyse_seo_center(input(), &memo, &next);
    EXPECT_NE(again.group(SeoEntityGroup::product).rows[0], turkish.group(SeoEntityGroup::product).rows[0]);
    // The new memo must carry the language of the current run and not inherit the one of the memo
    // passed in.
    EXPECT_EQ(next.language, i18n::language());
}

}  // namespace
}  // namespace tessellor
