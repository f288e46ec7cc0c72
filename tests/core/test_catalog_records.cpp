/*
 * Checks the helpers that read catalogue records as JSON: the file name taken from an image URL,
 * the media count with its fallback, and the media index that turns products into one entry per
 * image. Each test builds small records by hand and compares the result with literal values, so no
 * store, client or fixture takes part. Table rows print their own input on failure, which tells
 * which row broke.
 */
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/base/json_access.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

// Dereferences the parse result without a check, so the text must be a valid JSON object.
// Returning by value matters because the parsed value is a temporary.
json::object parse_object(const char* text) { return json::parse(text)->get_object(); }

// Builds a node with the image URL nested under "image", the place media_filename reads it from.
// No expectation here depends on the width.
json::object image_node(const std::string& id, const std::string& url, const std::string& alt = "") {
    return json::object{{"id", id}, {"alt", alt}, {"image", json::object{{"url", url}, {"width", 10}}}};
}

TEST(CatalogRecords, MediaFilenameTakesTheDecodedLastPathSegment) {
    struct Case {
        const char* url;
        const char* expected;
    } cases[] = {
        {"https://cdn.shopify.com/s/files/1/a/Yaz%20Elbise.jpg?v=17", "Yaz Elbise.jpg"},
        {"https://cdn.shopify.com/s/files/1/folder/", "folder"},
        {"https://cdn.shopify.com/files/a%2Fb.png", "a/b.png"},            // an encoded slash stays in the name
        {"https://cdn.shopify.com/files/%C3%A7ay.png#top", "çay.png"},     // UTF-8 escapes
        {"https://cdn.shopify.com/files/bad%FF.png", "bad\xEF\xBF\xBD.png"},  // invalid bytes: U+FFFD
        {"https://cdn.shopify.com/files/100%.png", "100%.png"},            // a lone percent sign stays
        {"https://cdn.shopify.com/files/x.jpg;width=20", "x.jpg"},
        {"https://cdn.shopify.com", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(media_filename(image_node("gid://shopify/MediaImage/1", c.url)), c.expected) << c.url;
    }
    // A record with no image, or with a null one, gives an empty name rather than an error.
    EXPECT_EQ(media_filename(json::object{{"id", "x"}}), "");
    EXPECT_EQ(media_filename(json::object{{"image", nullptr}}), "");
}

TEST(CatalogRecords, MediaCountFallsBackToTheImageNodes) {
    // One image and one video (an empty object in nodes).
    const char* media = R"("media": {"nodes": [{"id": "gid://shopify/MediaImage/1"}, {}]})";
    struct Case {
        std::string media_count;
        std::int64_t expected;
    } cases[] = {
        {R"("mediaCount": {"count": 2})", 2},
        {R"("mediaCount": {"count": 0})", 0},
        {R"("mediaCount": {"count": "7"})", 7},
        {R"("mediaCount": {"count": null})", 1},
        {R"("mediaCount": {"count": "many"})", 1},
        {R"("mediaCount": {})", 1},
        {R"("mediaCount": null)", 1},
        {R"("other": 1)", 1},
    };
    for (const auto& c : cases) {
        const auto record = parse_object(("{" + c.media_count + ", " + media + "}").c_str());
        // A readable count wins even when it is 0 or a numeric string. Otherwise the image nodes
        // are counted: the list has two nodes but one image, so the expected 1 proves that the
        // empty video node is skipped.
        EXPECT_EQ(product_media_count(record), c.expected) << c.media_count;
        EXPECT_EQ(product_media_images(record).size(), 1u);
    }
    EXPECT_TRUE(product_media_images(json::object{{"id", "p"}}).empty());
}

TEST(CatalogRecords, MediaIndexMergesAnImageListedByTwoProducts) {
    json::object first{{"id", "gid://shopify/Product/1"}, {"title", "Kupa"}};
    first["media"] = json::object{{"nodes", json::array{image_node("gid://shopify/MediaImage/5", "https://c/x/a.jpg", "ilk"),
                                                        json::object{}}}};
    json::object second{{"id", "gid://shopify/Product/2"}};  // no title
    second["media"] = json::object{{"nodes", json::array{image_node("gid://shopify/MediaImage/6", "https://c/x/b.jpg"),
                                                         image_node("gid://shopify/MediaImage/5", "https://c/x/other.jpg", "ikinci")}}};
    const auto items = build_media_index({first, second});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(json::get_string(items[0], "id"), "gid://shopify/MediaImage/5");
    // The first listing wins: image 5 keeps "ilk" and a.jpg although the second product lists it
    // with other values.
    EXPECT_EQ(json::get_string(items[0], "alt"), "ilk");
    EXPECT_EQ(json::get_string(items[0], "filename"), "a.jpg");
    EXPECT_EQ(json::value(json::get_array(items[0], "product_ids")),
              json::value(json::array{"gid://shopify/Product/1", "gid://shopify/Product/2"}));
    // Titles run parallel to product_ids, so a product without a title still adds an empty string
    // to keep the positions aligned.
    EXPECT_EQ(json::value(json::get_array(items[0], "product_titles")), json::value(json::array{"Kupa", ""}));
    EXPECT_EQ(json::get_string(items[1], "id"), "gid://shopify/MediaImage/6");
    // The source records are untouched.
    EXPECT_FALSE(json::find(json::get_array(json::get_object(first, "media"), "nodes")[0].get_object(), "product_ids"));
}

}  // namespace
}  // namespace tessellor
