// The Media Center's rows: their texts and facts, the filters, the banner
// figures, and rows kept between builds only while their image, its pending
// state and the repeated-ALT state of its products stay the same.
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/media_list_rows.h"
#include "catalog_core/scores/score_memo.h"
#include "catalog_core/text/normalizers.h"
#include "tests/support/shipped_packs.h"

#include <gtest/gtest.h>

#include <memory>

namespace tessellor {
namespace {

// The status texts and filter labels below are looked up in Turkish, so the packs have to be
// registered before the tests run.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::TurkishPacksEnvironment);

// Wraps the object as a shared, constant record. Each call makes a new record, so a test of rows
// kept between builds makes its list once and hands the same pointers to each build.
RecordPtr record(json::object o) { return std::make_shared<const json::object>(std::move(o)); }

json::object image(const std::string& id, const std::string& product_id, const std::string& title,
                   const std::string& filename, const std::string& alt, const std::string& status = "READY") {
    return json::object{{"id", id},
                        {"alt", alt},
                        {"fileStatus", status},
                        {"filename", filename},
                        {"image", json::object{{"url", "https://cdn.example.com/files/" + filename},
                                               {"width", 1200},
                                               {"height", 800}}},
                        {"product_ids", json::array{product_id}},
                        {"product_titles", json::array{title}}};
}

// Makes a pending map with one entry, keyed by the image id. The payload names just the changed
// fields, and the id is added to it before it is moved into the entry.
PendingMap plan_for(const std::string& id, json::object payload) {
    payload["id"] = id;
    return PendingMap{{id, json::object{{"id", id}, {"payload", std::move(payload)}}}};
}

// The reference points into a row that the build holds, so the build has to outlive it. An unknown
// id throws, which fails the test with the id in its message.
const MediaListRow& row_of(const MediaListBuild& build, const std::string& id) {
    for (const auto& row : build.rows) {
        if (row->id == id) return *row;
    }
    throw std::runtime_error("no row " + id);
}

TEST(MediaListRows, ARowShowsTheImageWithItsKeysAndFacts) {
    json::object one = image("m1", "p1", "Kırmızı Elbise", "kirmizi-elbise.jpg", "Kırmızı elbise önden");
    one["product_ids"] = json::array{"p1", "p2"};
    one["product_titles"] = json::array{"Kırmızı Elbise", "Yaz Elbisesi"};
    json::object bare = image("m2", "p3", "", "", "  ");
    bare.erase("fileStatus");
    // The null address matters: a usable one would supply a file name in place of the empty one.
    bare["image"] = json::object{{"url", nullptr}, {"width", 0}};
    MediaRowMemo memo;
    const MediaListBuild build = build_media_list_rows({record(one), record(bare)}, {}, memo);
    ASSERT_EQ(build.rows.size(), 2u);

    const MediaListRow& row = row_of(build, "m1");
    EXPECT_EQ(row.product, "Kırmızı Elbise | Yaz Elbisesi");
    EXPECT_EQ(row.filename, "kirmizi-elbise.jpg");
    EXPECT_EQ(row.status_text, ui_text("READY"));
    EXPECT_TRUE(row.ready);
    EXPECT_FALSE(row.alt_empty);
    EXPECT_TRUE(row.filename_clean);
    // The area comes from the stored width and height, here 960000. The bare image has no height
    // and a zero width and gives 0.
    EXPECT_EQ(row.area(), 1200 * 800);
    // Search keys are folded to plain lower case and lose spaces and punctuation, so the " | "
    // between two titles vanishes and the titles run together.
    EXPECT_EQ(row.product_key(), "kirmizielbiseyazelbisesi");
    EXPECT_EQ(row.filename_key(), "kirmizielbisejpg");
    EXPECT_EQ(row.alt_key(), "kirmizielbiseonden");
    // Half of the score comes from the ALT text and half from the file name: 50 + 50 here, and 0 +
    // 0 for the bare image below.
    EXPECT_EQ(row.score, 100);

    const MediaListRow& empty = row_of(build, "m2");
    EXPECT_FALSE(empty.ready);  // no status at all is not ready
    EXPECT_TRUE(empty.alt_empty);
    EXPECT_FALSE(empty.filename_clean);
    EXPECT_EQ(empty.area(), 0);
    EXPECT_EQ(empty.score, 0);
    // The first figure counts the rows and the other three count rows with a problem. The bare
    // image alone accounts for each of those three.
    EXPECT_EQ(build.metrics, (MediaListMetrics{2, 1, 1, 1}));
}

TEST(MediaListRows, LongProductTitlesAreCutToTheirFirst120Characters) {
    const std::string title(130, 'a');
    const std::string turkish = "ğ" + std::string(125, 'b');
    MediaRowMemo memo;
    const auto build = build_media_list_rows(
        {record(image("m1", "p1", title, "a.jpg", "x")), record(image("m2", "p2", turkish, "b.jpg", "y"))}, {},
        memo);
    EXPECT_EQ(row_of(build, "m1").product, std::string(120, 'a'));
    // The letter ğ takes two bytes in UTF-8, so the cut text is 121 bytes long. A cut at 120 bytes
    // would lose one b, and could split a letter elsewhere.
    EXPECT_EQ(row_of(build, "m2").product, "ğ" + std::string(119, 'b'));  // characters, not bytes
    EXPECT_EQ(row_of(build, "m1").product_key().size(), 130u);              // the search sees the whole title
}

TEST(MediaListRows, AStagedChangeShowsInItsRowTheFiltersAndTheFigures) {
    // The list is shared by both builds, so the records are the same objects and the pending map
    // is what makes the first row change.
    const RecordList stored = {record(image("m1", "p1", "Keten Gömlek", "IMG_0001.jpg", "")),
                               record(image("m2", "p1", "Keten Gömlek", "keten-gomlek.jpg", "Keten gömlek"))};
    MediaRowMemo memo;
    const auto before = build_media_list_rows(stored, {}, memo);
    // Both images are ready, and the first accounts for each problem figure with its empty ALT and
    // camera name.
    EXPECT_EQ(before.metrics, (MediaListMetrics{2, 1, 1, 1}));
    EXPECT_FALSE(row_of(before, "m1").pending);

    // The staged name and ALT take the place of the stored ones before the row is scored, so the
    // score rises to 100 although the stored image still has neither a good name nor an ALT.
    const auto after = build_media_list_rows(
        stored, plan_for("m1", {{"filename", "keten-gomlek-2.jpg"}, {"alt", "Keten gömlek arkadan"}}), memo);
    const MediaListRow& staged = row_of(after, "m1");
    EXPECT_TRUE(staged.pending);
    EXPECT_EQ(staged.filename, "keten-gomlek-2.jpg");
    EXPECT_EQ(staged.alt, "Keten gömlek arkadan");
    EXPECT_EQ(staged.score, 100);
    // The problem figures follow the staged values and drop to 0, while the count of rows stays at
    // 2.
    EXPECT_EQ(after.metrics, (MediaListMetrics{2, 0, 0, 0}));
}

TEST(MediaListRows, AnAltRepeatedOnAnotherImageOfTheProductRescoresBothRows) {
    const RecordList stored = {record(image("m1", "p1", "Keten Gömlek", "keten-gomlek.jpg", "Keten gömlek")),
                               record(image("m2", "p1", "Keten Gömlek", "keten-gomlek-2.jpg", "Arkadan görünüm"))};
    MediaRowMemo memo;
    const auto first = build_media_list_rows(stored, {}, memo);
    // The two ALT texts differ at first, so sharing the product p1 costs nothing yet.
    EXPECT_EQ(row_of(first, "m1").score, 100);
    EXPECT_FALSE(row_of(first, "m1").alt_duplicate);

    // Only m2 is staged, yet m1's row (the same stored record) must change too.
    const auto second = build_media_list_rows(stored, plan_for("m2", {{"alt", "keten GÖMLEK"}}), memo);
    // "keten GÖMLEK" folds to the same text as "Keten gömlek", and both images belong to p1. A
    // memo that looked at the record and its own pending entry alone would return the old row
    // here.
    EXPECT_TRUE(row_of(second, "m1").alt_duplicate);
    EXPECT_TRUE(row_of(second, "m2").alt_duplicate);
    // A repeated ALT earns 25 in place of 50, and the clean file name adds its 50.
    EXPECT_EQ(row_of(second, "m1").score, 75);
    EXPECT_EQ(row_of(second, "m2").score, 75);

    // Unchanged rows are the same row objects as before.
    const auto third = build_media_list_rows(stored, plan_for("m2", {{"alt", "keten GÖMLEK"}}), memo);
    // Both builds are still alive, so equal addresses can only mean the same row object. The
    // pending map was built anew with equal content, so the memo cannot depend on the address of
    // the map.
    EXPECT_EQ(third.rows[0].get(), second.rows[0].get());
    // The context is made anew by each build, even when the rows it leads to are reused.
    EXPECT_NE(third.context.get(), second.context.get());
}

TEST(MediaListRows, FilterTableOfCases) {
    MediaRowMemo memo;
    // Each image stands for one state the filters look for. The two last ones share p4 and differ
    // in the case of one ALT letter, which makes them duplicates of each other.
    const RecordList stored = {
        record(image("clean", "p1", "Keten Gömlek", "keten-gomlek.jpg", "Keten gömlek")),
        record(image("camera", "p2", "Yün Kazak", "IMG_1234.JPG", "")),
        record(image("processing", "p3", "Deri Çanta", "deri-canta.jpg", "Deri çanta", "PROCESSING")),
        record(image("dup1", "p4", "Hasır Şapka", "hasir-sapka.jpg", "Hasır şapka")),
        record(image("dup2", "p4", "Hasır Şapka", "hasir-sapka-arkadan.jpg", "Hasır Şapka")),
    };
    const auto build = build_media_list_rows(stored, {}, memo);
    // Takes the label texts and a typed query and returns the ids that pass, in the order of the
    // build. The query is normalised in the same manner as the row keys, otherwise "YÜN" or "img
    // 1234" could not be found in them.
    const auto shown = [&](const std::string& status, const std::string& score, const std::string& query) {
        MediaListFilter filter;
        filter.set_query(normalize_label(query));
        filter.status = media_status_choice(status);
        filter.score = score_range_choice(score);
        std::string ids;
        for (const auto& row : build.rows) {
            if (_media_matches(*row, filter)) ids += (ids.empty() ? "" : " ") + row->id;
        }
        return ids;
    };
    // Status, score and query must all hold for a row to pass. An unknown status matches nothing
    // instead of falling back to all rows, while a query of punctuation alone normalises to an
    // empty text and hides nothing. "Duplicate ALT" and "READY olmayan" select the same rows as
    // their Turkish labels.
    const struct {
        const char* status;
        const char* score;
        const char* query;
        const char* expected;
    } cases[] = {
        {"Tümü", "Tümü", "", "clean camera processing dup1 dup2"},
        {"ALT eksik", "Tümü", "", "camera"},
        {"ALT var", "Tümü", "", "clean processing dup1 dup2"},
        {"Tekrarlanan ALT", "Tümü", "", "dup1 dup2"},
        {"Duplicate ALT", "Tümü", "", "dup1 dup2"},
        {"Dosya adı kötü", "Tümü", "", "camera"},
        {"Dosya adı temiz", "Tümü", "", "clean processing dup1 dup2"},
        {"Hazır olmayan", "Tümü", "", "processing"},
        {"READY olmayan", "Tümü", "", "processing"},
        {"Bilinmeyen", "Tümü", "", ""},
        {"Tümü", "0-39", "", "camera"},       // 0 for no ALT, 20 for a camera name
        {"Tümü", "40-69", "", ""},
        {"Tümü", "70-100", "", "clean processing dup1 dup2"},  // 100, 100, 75, 75
        {"ALT var", "70-100", "", "clean processing dup1 dup2"},
        {"Tümü", "Tümü", "YÜN", "camera"},            // product title, folded
        {"Tümü", "Tümü", "img 1234", "camera"},       // file name, punctuation ignored
        {"Tümü", "Tümü", "arkadan", "dup2"},          // file name
        {"Tümü", "Tümü", "önden", ""},
        {"Tümü", "Tümü", "deri çanta", "processing"},
        {"Tümü", "Tümü", " ?! ", "clean camera processing dup1 dup2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown(c.status, c.score, c.query), c.expected) << c.status << " / " << c.score << " / " << c.query;
    }
}

TEST(MediaListRows, ScoreRangesHaveTheirBoundaries) {
    // The scores on both sides of each border, 39 and 40, 69 and 70, together with the two ends of
    // the scale.
    const struct {
        int score;
        ScoreRangeChoice range;
    } cases[] = {{39, ScoreRangeChoice::low}, {40, ScoreRangeChoice::middle}, {69, ScoreRangeChoice::middle},
                 {70, ScoreRangeChoice::high}, {0, ScoreRangeChoice::low}, {100, ScoreRangeChoice::high}};
    for (const auto& c : cases) {
        for (const auto range : {ScoreRangeChoice::low, ScoreRangeChoice::middle, ScoreRangeChoice::high}) {
            // Testing a score against the three ranges shows that exactly one holds it, so the
            // ranges neither overlap nor leave these borders out.
            EXPECT_EQ(score_in_range(c.score, range), range == c.range) << c.score;
        }
        EXPECT_TRUE(score_in_range(c.score, ScoreRangeChoice::all));
    }
}

}  // namespace
}  // namespace tessellor
