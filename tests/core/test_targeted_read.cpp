// The plain parts of the read-back after an apply run: the markers taken from
// the pending maps, the choice of the synchronisation instead, the read of
// each id into the cache, and the image laid over from what Shopify answers.
#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/media/media_detail_merge.h"
#include "catalog_core/refresh/targeted_read.h"
#include "catalog_core/refresh/write_markers.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tessellor {
namespace {

// Builds small pending plans, fake Shopify answers and stored images, and compares what the
// read-back functions make of them with exact values. The marker tests go from a pending map to a
// list of ids and then to the choice between a targeted read and the synchronisation. The fixture
// tests run read_back_records against a temporary store, with a callback in place of the network
// that logs the ids it was asked for. The last tests need neither store nor callback: they take a
// file name from a URL and lay an answered node over a stored image.
json::value entry(const char* id, json::object payload = {}) {
    json::object plan{{"payload", std::move(payload)}};
    if (id) plan["id"] = id;
    return plan;
}

// The three usable plans give two ids: k2 and k3 name the same product once the blanks around the
// first are cut, and the plan without an id falls back to its key. Product 2 comes before product
// 1 because its plan was put in first, so the order is that of insertion, not of sorting. A plan
// whose id and key are both blank adds nothing.
TEST(WriteMarkers, IdsAreTrimmedOncePerRecordInFirstSeenOrderWithTheKeyWhenThePlanHasNone) {
    json::object pending;
    pending["k2"] = entry(" gid://shopify/Product/2 ");
    pending["gid://shopify/Product/1"] = entry(nullptr);
    pending["k3"] = entry("gid://shopify/Product/2");
    pending["  "] = entry("   ");
    const auto marker = _capture_product_marker(pending);
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->ids, (std::vector<std::string>{"gid://shopify/Product/2", "gid://shopify/Product/1"}));
    // A product marker carries ids alone; staged payloads are kept by the image marker.
    EXPECT_TRUE(marker->payloads.empty());
    EXPECT_FALSE(marker->requires_full);
    // With no usable id left the result itself is empty, so a caller has to test it before reading
    // ids.
    EXPECT_FALSE(_capture_product_marker(json::object{}));
    EXPECT_FALSE(_capture_product_marker(json::object{{"  ", entry("")}}));
}

TEST(WriteMarkers, AnImageMarkerKeepsACopyOfEachStagedPayload) {
    json::object pending;
    pending["gid://shopify/MediaImage/1"] = entry("gid://shopify/MediaImage/1", json::object{{"filename", "yeni.jpg"}});
    // Key and id differ here on purpose: the payload is looked up below under the plan's id, not
    // under "x".
    pending["x"] = entry("gid://shopify/MediaImage/2", json::object{{"alt", "Ön"}});
    const auto marker = _capture_media_marker(pending);
    ASSERT_TRUE(marker);
    ASSERT_EQ(marker->ids.size(), 2u);
    EXPECT_EQ(json::get_string(marker->payloads.at("gid://shopify/MediaImage/1"), "filename"), "yeni.jpg");
    EXPECT_EQ(json::get_string(marker->payloads.at("gid://shopify/MediaImage/2"), "alt"), "Ön");
    // The pending map is changed after the capture. The marker still answers "Ön", so it shares no
    // data with the map, which may go on changing while the read-back is under way.
    pending["x"].as_object()["payload"].as_object()["alt"] = "changed later";
    EXPECT_EQ(json::get_string(marker->payloads.at("gid://shopify/MediaImage/2"), "alt"), "Ön");
}

// The three reasons are tried one at a time, each starting from a marker that would otherwise
// pass: an empty id list, the requires_full flag, and a list longer than the limit.
TEST(WriteMarkers, APossibleCreateNoIdsOrTooManyRecordsNeedTheSynchronisation) {
    WriteMarker marker;
    EXPECT_TRUE(marker_needs_full_sync(marker));
    marker.ids = {"a"};
    EXPECT_FALSE(marker_needs_full_sync(marker));
    marker.requires_full = true;
    EXPECT_TRUE(marker_needs_full_sync(marker));
    marker.requires_full = false;
    // The limit is inclusive: exactly TARGETED_REFRESH_MAX_RECORDS ids are still read one by one,
    // and the single id added next tips the choice.
    marker.ids.assign(TARGETED_REFRESH_MAX_RECORDS, "a");
    EXPECT_FALSE(marker_needs_full_sync(marker));
    marker.ids.push_back("b");
    EXPECT_TRUE(marker_needs_full_sync(marker));
}

// Gives each test its own folder, store and log, since GoogleTest builds a new fixture object per
// test. Nothing cached or asked in one test shows up in another.
class ReadBackTest : public ::testing::Test {
protected:
    // Declared before the store because members are built in this order and destroyed in reverse:
    // the folder exists when the store opens its file and outlives the store at the end.
    testing::TempDir dir;
    LocalCatalogStore store{dir.path() / "catalog.sqlite3", std::string(64, 'c')};
    // Ids in the order the callback received them, including one whose read then throws.
    std::vector<std::string> asked;

    // The callback holds a pointer to the fixture, so it must not be kept beyond the test. Two ids
    // have a set meaning: "boom" throws, and "gone" answers with a null product, which is how a
    // deleted record looks. Other ids come back titled "read " plus the id, which tells a fresh
    // record from the stored "old" one.
    ShopifyRead read() {
        return [this](const std::string& document, const json::object& variables) {
            EXPECT_EQ(document, "DOC");
            const std::string id = json::get_string(variables, "id");
            asked.push_back(id);
            if (id == "boom") throw std::runtime_error("read failed");
            if (id == "gone") return json::object{{"product", nullptr}};
            return json::object{{"product", json::object{{"id", id}, {"title", "read " + id}}}};
        };
    }
};

TEST_F(ReadBackTest, EachIdIsReadOnceReadRecordsAreCachedAndMissingOnesDeleted) {
    // One stored record to be replaced and one to be deleted; "new" is left out so that the read
    // has to add it.
    store.upsert_many("products", {json::object{{"id", "a"}, {"title", "old"}}, json::object{{"id", "gone"}}});
    // The same word in two forms: "products" is the name the records are stored under, "product"
    // the member of the answer that holds the record.
    const TargetedRead kind{"products", "DOC", "product", {}};
    std::vector<int> percents;
    // Starts with the opposite of the expected value, so the check below shows that the call sets
    // it.
    bool dropped = true;
    const auto result = read_back_records(
        read(), store, kind, {"a", "gone", "new"},
        [&](std::size_t index, std::size_t count) { percents.push_back(targeted_read_percent(index, count)); },
        [] { return true; }, dropped);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(asked, (std::vector<std::string>{"a", "gone", "new"}));
    ASSERT_EQ(result.changed.size(), 2u);
    EXPECT_EQ(result.missing, (std::vector<std::string>{"gone"}));
    // Three ids give three progress calls, and the values stay in the last few percent, below 100.
    EXPECT_EQ(percents, (std::vector<int>{95, 97, 99}));
    // Two records remain from a, gone and new: a with its fresh title, new added after it, gone
    // removed.
    const auto cached = store.load("products");
    ASSERT_EQ(cached.size(), 2u);
    EXPECT_EQ(json::get_string(cached[0], "title"), "read a");
    EXPECT_EQ(json::get_string(cached[1], "id"), "new");
}

TEST_F(ReadBackTest, AStaleTenantWritesNothingAndAFailedReadPassesOnWithNothingWritten) {
    store.upsert_many("products", {json::object{{"id", "a"}, {"title", "old"}}});
    const TargetedRead kind{"products", "DOC", "product", {}};
    bool dropped = false;
    // The empty progress function is allowed. The last callback says whether the result may still
    // be written; here it answers no, so dropped turns true and the changed list comes back empty.
    const auto result = read_back_records(read(), store, kind, {"a"}, {}, [] { return false; }, dropped);
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(result.changed.empty());
    EXPECT_EQ(json::get_string(store.load("products")[0], "title"), "old");

    // The id a can be read, and boom fails after it. That a still has its old title shows that
    // records are written after the whole list has been read, not one by one, so a failure
    // half-way leaves the cache as it was.
    EXPECT_THROW(read_back_records(read(), store, kind, {"a", "boom"}, {}, [] { return true; }, dropped),
                 std::runtime_error);
    EXPECT_EQ(json::get_string(store.load("products")[0], "title"), "old");
}

// Query and fragment are cut off, and percent codes are read as UTF-8 bytes, so %C3%B6 becomes ö.
// Trimming comes after decoding, otherwise the blank from %20 would stay in front of bosluk.png.
// Text without a slash counts as one path part and is returned whole.
TEST(FilenameFromUrl, TheLastPathPartDecodedAndTrimmed) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://cdn.shopify.com/s/files/1/keten-g%C3%B6mlek.jpg?v=123#x", "keten-gömlek.jpg"},
        {"https://cdn.shopify.com/s/files/1/%20bosluk.png", "bosluk.png"},
        {"https://cdn.shopify.com/", ""},
        {"", ""},
        {"not a url", "not a url"},
    };
    for (const auto& [url, name] : cases) EXPECT_EQ(_filename_from_url(url), name) << url;
}

// The stored side of the merge. The product ids and titles exist here alone, as the node built
// below has no such fields, so a merge that simply took the node would lose them.
json::object stored_image() {
    return json::object{{"id", "gid://shopify/MediaImage/1"},
                        {"alt", "Eski"},
                        {"filename", "eski.jpg"},
                        {"status", "ACTIVE"},
                        {"image", json::object{{"url", "https://cdn.shopify.com/s/files/eski.jpg"}}},
                        {"product_ids", json::array{"gid://shopify/Product/1"}},
                        {"product_titles", json::array{"Gömlek"}}};
}

// A null status or URL leaves the member out altogether, while a null alt is put in as a JSON
// null. The tests need both: a field that is absent and one that is present without a value.
json::object node(const char* status, const char* url, json::value alt = "Yeni") {
    json::object n{{"id", "gid://shopify/MediaImage/1"}, {"alt", std::move(alt)}, {"mimeType", "image/jpeg"}};
    if (status) n["fileStatus"] = status;
    if (url) n["image"] = json::object{{"url", url}, {"width", 800}, {"height", 600}};
    return n;
}

TEST(MergeMediaDetail, ShopifysAnswerReplacesTheFileFieldsAndTheProductLinksStay) {
    const json::object merged = _merge_media_detail(
        stored_image(), node("READY", "https://cdn.shopify.com/s/files/yeni.jpg?v=2"), json::object{});
    EXPECT_EQ(json::get_string(merged, "alt"), "Yeni");
    EXPECT_EQ(json::get_string(merged, "fileStatus"), "READY");
    EXPECT_EQ(json::get_string(merged, "filename"), "yeni.jpg");
    // The answer's state arrives as fileStatus, beside the stored status, which keeps its own
    // value.
    EXPECT_EQ(json::get_string(merged, "status"), "ACTIVE");
    EXPECT_EQ(json::get_array(merged, "product_titles").size(), 1u);
    EXPECT_EQ(json::int_of(json::get_object(merged, "image").at("width"), 0), 800);
    // A null ALT leaves the stored one; an empty one replaces it.
    EXPECT_EQ(json::get_string(_merge_media_detail(stored_image(), node("READY", nullptr, nullptr), {}), "alt"), "Eski");
    EXPECT_EQ(json::get_string(_merge_media_detail(stored_image(), node("READY", nullptr, ""), {}), "alt"), "");
    // No stored image: the node alone.
    EXPECT_EQ(json::get_string(_merge_media_detail({}, node("READY", "https://x.test/a.png"), {}), "filename"), "a.png");
}

// The name is chosen in steps. With PROCESSING or UPLOADED the requested name is shown, whatever
// the URL says; with READY or FAILED the URL's name counts; if the URL holds none, the requested
// name fills the gap. The stored image is called eski.jpg throughout, so yeni-ad.jpg in a result
// can come from the request or the URL, not from the store.
TEST(MergeMediaDetail, TheRequestedNameShowsWhileTheFileIsProcessingOrWhenTheUrlNamesNoFile) {
    const json::object requested{{"filename", "yeni-ad.jpg"}};
    struct Case {
        const char* status;
        const char* url;
        const char* shown;
    };
    const Case cases[] = {
        {"READY", "https://cdn.shopify.com/s/files/yeni-ad.jpg", "yeni-ad.jpg"},
        {"READY", "https://cdn.shopify.com/s/files/eski.jpg", "eski.jpg"},       // the rename did not happen
        {"PROCESSING", "https://cdn.shopify.com/s/files/eski.jpg", "yeni-ad.jpg"},  // old URL until ready
        {"UPLOADED", "https://cdn.shopify.com/s/files/eski.jpg", "yeni-ad.jpg"},
        {"FAILED", "https://cdn.shopify.com/s/files/eski.jpg", "eski.jpg"},
        {"READY", "https://cdn.shopify.com/", "yeni-ad.jpg"},  // no file name in the URL
    };
    for (const auto& c : cases) {
        const json::object merged = _merge_media_detail(stored_image(), node(c.status, c.url), requested);
        EXPECT_EQ(json::get_string(merged, "filename"), c.shown) << c.status << " " << c.url;
    }
    // Without a requested name the URL's name (or the stored one) stays.
    EXPECT_EQ(json::get_string(_merge_media_detail(stored_image(), node("PROCESSING", nullptr), {}), "filename"),
              "eski.jpg");
}

}  // namespace
}  // namespace tessellor
