// The image editor's plan: what changed against the stored image, and the
// file names it refuses.
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/media_editor_plan.h"
#include "catalog_core/media/media_fields.h"
#include "catalog_core/store/shopify_error.h"
#include "tests/support/shipped_packs.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

// Registered while globals are initialised, because GoogleTest wants its environments before
// RUN_ALL_TESTS. GoogleTest owns and deletes the object. The expected labels and messages below
// are Turkish, so they depend on these packs.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::TurkishPacksEnvironment);

json::object stored(const std::string& filename, const std::string& alt, const std::string& status = "READY") {
    return json::object{{"id", "gid://shopify/MediaImage/1"},
                        {"alt", alt},
                        {"fileStatus", status},
                        {"filename", filename},
                        {"image", json::object{{"url", "https://cdn.example.com/" + filename}}},
                        {"product_ids", json::array{"p1", "p2"}},
                        {"product_titles", json::array{"Keten Gömlek", "Yaz"}}};
}

// Turns the outcome into text so that one table can mix passes and error messages. The returned
// plan is dropped, so "accepted" means that nothing was thrown, whether or not there was a change
// to plan.
std::string refusal(const json::object& image, const std::string& name, const std::string& alt) {
    try {
        media_editor_plan(image, name, alt);
    } catch (const ShopifyError& e) {
        return e.what();
    }
    return "accepted";
}

TEST(MediaEditorPlan, AChangedNameAndAltGiveTheWholePlan) {
    const json::object image = stored("photo.jpg", "Eski ALT");
    // The name is trimmed at its ends. In the ALT text the line break and the runs of spaces also
    // shrink to single spaces, giving "Yeni ALT metni".
    const auto plan = media_editor_plan(image, "  keten-gomlek.jpg ", "Yeni   ALT\n metni ");
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(json::get_string(*plan, "id"), "gid://shopify/MediaImage/1");
    EXPECT_EQ(json::get_string(*plan, "title"), "Keten Gömlek | Yaz");
    // Comparing the dumped text fixes the order of the keys as well as their values.
    EXPECT_EQ(json::dump_compact(json::get_object(*plan, "payload")),
              R"({"id":"gid://shopify/MediaImage/1","filename":"keten-gomlek.jpg","alt":"Yeni ALT metni"})");
    const json::array& diff = json::get_array(*plan, "diff");
    ASSERT_EQ(diff.size(), 2u);
    EXPECT_EQ(json::get_string(diff[0].get_object(), "label"), "Dosya Adı");  // file name first
    EXPECT_EQ(json::get_string(diff[0].get_object(), "old"), "photo.jpg");
    EXPECT_EQ(json::get_string(diff[1].get_object(), "label"), "ALT Metni");
    EXPECT_EQ(json::get_string(diff[1].get_object(), "new"), "Yeni ALT metni");
    EXPECT_EQ(json::get_object(*plan, "before"), image);
}

TEST(MediaEditorPlan, WhiteSpaceAloneIsNoChangeAndAClearedAltIsOne) {
    const json::object image = stored("photo.jpg", "Kırmızı  elbise ");
    // The stored ALT has a double space and a trailing one, the typed ALT a leading one. Both
    // sides must be normalised before they are compared, or opening and saving an untouched image
    // would count as an edit.
    EXPECT_FALSE(media_editor_plan(image, "photo.jpg", " Kırmızı elbise").has_value());
    const auto cleared = media_editor_plan(image, "photo.jpg", "  \n ");
    ASSERT_TRUE(cleared.has_value());
    // The unchanged file name is left out of the payload, while the empty ALT is sent, since
    // leaving it out would lose the request to clear it.
    EXPECT_EQ(json::dump_compact(json::get_object(*cleared, "payload")), R"({"id":"gid://shopify/MediaImage/1","alt":""})");
}

TEST(MediaEditorPlan, FileNamesTableOfCases) {
    const std::string extension_jpg = ui_text("media.editor.extension_locked", {{"extension", ".jpg"}});
    // The extension starts at the last dot and is compared without regard to case: "arsiv.tar.gz"
    // may become "yeni.gz" because both end in ".gz". A stored name without an extension may not
    // gain one, and its message then carries an empty extension.
    const struct {
        const char* stored;
        const char* typed;
        std::string expected;
    } cases[] = {
        {"photo.JPG", "Photo.jpg", "accepted"},
        {"photo.jpg", "photo.JPG", "accepted"},
        {"photo.jpg", "photo.png", extension_jpg},
        {"photo.jpg", "photo", extension_jpg},
        {"photo.jpg", "   ", ui_text("Dosya adı boş olamaz.")},
        {"photo", "yeni-ad", "accepted"},
        {"photo", "yeni-ad.jpg", ui_text("media.editor.extension_locked", {{"extension", ""}})},
        {"arsiv.tar.gz", "yeni.gz", "accepted"},
        {"klasor/photo.jpg", "photo.v2.jpg", "accepted"},
    };
    for (const auto& c : cases) {
        // The ALT is the same on both sides, so the name alone decides the outcome.
        EXPECT_EQ(refusal(stored(c.stored, "ALT"), c.typed, "ALT"), c.expected) << c.stored << " -> " << c.typed;
    }
}

TEST(MediaEditorPlan, AnImageThatIsNotReadyCannotBeEdited) {
    const std::string message = ui_text("Seçili dosya hazır değil; düzenleme yapılamaz.");
    // Name and ALT are unchanged here and the image is still refused, so the status is tested
    // before the plan can come out empty.
    EXPECT_EQ(refusal(stored("photo.jpg", "ALT", "PROCESSING"), "photo.jpg", "ALT"), message);
    json::object without_status = stored("photo.jpg", "ALT");
    without_status.erase("fileStatus");
    EXPECT_EQ(refusal(without_status, "yeni.jpg", "ALT"), message);
    without_status["status"] = "READY";  // the older field counts when fileStatus is missing
    EXPECT_EQ(refusal(without_status, "yeni.jpg", "ALT"), "accepted");
}

TEST(MediaFields, ExtensionsAndSizes) {
    const struct {
        const char* name;
        const char* extension;
    } cases[] = {{"photo.JPG", ".JPG"}, {"photo.", "."}, {".jpg", ""}, {"..hidden.png", ".png"},
                 {"photo", ""},         {"a/b.c/photo", ""}, {"a\\b\\photo.webp", ".webp"}};
    for (const auto& c : cases) EXPECT_EQ(media_name_extension(c.name), c.extension) << c.name;
    EXPECT_EQ(media_size_text(1200, 800), "1200×800");
    EXPECT_EQ(media_size_text(0, 800), "?×800");
    // A null width and an absent height are both shown as unknown, like the zero above.
    EXPECT_EQ(media_size_text(json::object{{"image", json::object{{"width", nullptr}}}}), "?×?");
}

}  // namespace
}  // namespace tessellor
