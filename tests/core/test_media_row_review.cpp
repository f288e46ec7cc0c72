// The review of image rows: file name and ALT text, the extension rule, and
// the checks that only a changed row needs.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/media/media_row_review.h"
#include "catalog_core/store/shopify_error.h"

#include <gtest/gtest.h>

#include <memory>

namespace tessellor {
namespace {

json::object image(const std::string& id, const std::string& filename, const std::string& status = "READY") {
    return json::object{{"id", id},
                        {"alt", "Keten gömlek"},
                        {"fileStatus", status},
                        {"filename", filename},
                        {"image", json::object{{"url", "https://cdn.example.com/files/" + filename}}},
                        {"product_ids", json::array{"p1", "p2"}},
                        {"product_titles", json::array{"Keten Gömlek", "Yaz Seti"}}};
}

// Builds a review row as it comes from a sheet, with the cells keyed by their column headings.
ReviewRow row(const std::string& id, const std::string& name, const std::string& alt) {
    ReviewRow r;
    r.cells = json::object{{"Media ID", id}, {"Dosya Adı", name}, {"ALT Metni", alt}};
    return r;
}

class MediaRowReviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected refusals are Turkish sentences, so the language is set before each test.
        i18n::configure(app_paths().LOCALES_DIR, "tr");
        for (auto i : {image("m1", "photo.jpg"), image("m2", "README"), image("m3", "waiting.jpg", "PROCESSING"),
                       image("m4", ".hidden")}) {
            // The id is read before the object is moved into the record, since a moved-from object
            // can no longer be relied on for it.
            const std::string id = json::get_string(i, "id");
            media[id] = std::make_shared<const json::object>(std::move(i));
        }
    }
    // Gives three kinds of result as text: "plan" for a change, "none" for a row that changes
    // nothing, and the message itself for a refusal.
    std::string outcome(const ReviewRow& r) {
        try {
            const auto plan = _media_row_to_plan(r, media);
            return plan ? "plan" : "none";
        } catch (const ShopifyError& e) {
            return e.what();
        }
    }
    RecordMap media;
};

TEST_F(MediaRowReviewTest, NamesAndAltTextsTableOfCases) {
    // The ALT " Keten  gömlek " counts as unchanged because white space is normalised first.
    // Changing the case of an extension is allowed but is still a change, so it gives a plan. The
    // status is looked at after the comparison: an image still processing passes while its row is
    // unchanged and fails once the ALT differs.
    const std::tuple<const char*, ReviewRow, std::string> cases[] = {
        {"unchanged", row("m1", "photo.jpg", " Keten  gömlek "), "none"},
        {"another letter case of the extension", row("m1", "photo.JPG", "Keten gömlek"), "plan"},
        {"another extension", row("m1", "photo.png", "Keten gömlek"),
         "photo.png: dosya uzantısı değiştirilemez (.jpg)."},
        {"no extension stays without one", row("m2", "OKUBENI", "Keten gömlek"), "plan"},
        {"no extension may not get one", row("m2", "README.md", "Keten gömlek"),
         "README.md: dosya uzantısı değiştirilemez ()."},
        {"a leading dot is no extension", row("m4", "gizli", "Keten gömlek"), "plan"},
        {"an empty name", row("m1", "", "Keten gömlek"), "m1: dosya adı boş olamaz."},
        {"an unknown image", row("m9", "a.jpg", ""), "Media ID bulunamadı: m9"},
        {"not ready and unchanged passes", row("m3", "waiting.jpg", "Keten gömlek"), "none"},
        {"not ready and changed fails", row("m3", "waiting.jpg", "Yeni ALT"),
         "m3: dosya hazır değil; düzenleme yapılamaz."},
    };
    for (const auto& [what, r, expected] : cases) EXPECT_EQ(outcome(r), expected) << what;
    // The last dot after the last folder separator counts, so the dot in "b.c" is passed over and
    // "photo.tar.gz" gives ".gz".
    EXPECT_EQ(file_name_extension("a/b.c/photo.tar.gz"), ".gz");
    EXPECT_EQ(file_name_extension("name."), ".");
    // Leading dots belong to the name, and nothing is left after them here.
    EXPECT_EQ(file_name_extension("..."), "");
}

TEST_F(MediaRowReviewTest, APlanCarriesThePayloadDiffTitleAndRow) {
    const auto plan = _media_row_to_plan(row("m1", "keten-gomlek.jpg", "Beyaz keten gömlek"), media);
    ASSERT_TRUE(plan);
    // This dump puts a space after colons and commas, and the comparison also fixes the order of
    // the keys.
    EXPECT_EQ(json::dump_line(plan->at("payload")),
              R"({"id": "m1", "filename": "keten-gomlek.jpg", "alt": "Beyaz keten gömlek"})");
    EXPECT_EQ(json::get_string(*plan, "title"), "Keten Gömlek | Yaz Seti");
    const auto& diff = plan->at("diff").as_array();
    ASSERT_EQ(diff.size(), 2u);
    // Each diff entry names the sheet column it belongs to, with the file name ahead of the ALT
    // text.
    EXPECT_EQ(json::get_string(diff[0].as_object(), "excel"), "Dosya Adı");
    EXPECT_EQ(json::get_string(diff[1].as_object(), "old"), "Keten gömlek");
    // The stored image and the row's own cells travel with the plan, so the old name is still
    // there beside the new one.
    EXPECT_EQ(json::get_string(plan->at("before").as_object(), "filename"), "photo.jpg");
    EXPECT_EQ(json::get_string(plan->at("source_row").as_object(), "Media ID"), "m1");
}

}  // namespace
}  // namespace tessellor
