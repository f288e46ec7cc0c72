// The pending collection entry bulk find and replace stages: built on the
// staged entry, its payload, change rows and draft in step.
#include "catalog_core/base/json_access.h"
#include "catalog_core/bulk/bulk_collection_entry.h"
#include "tests/support/json_text.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

using testing::line;
using testing::object_from;

// The stored collection has a handle and a full SEO pair, which the fetched node in row() lacks. A
// result that holds them must have come from here.
const char* const STORED = R"({"id": "C1", "title": "Yaz", "handle": "yaz", "descriptionHtml": "<p>Eski</p>",
    "seo": {"title": "Yaz SEO", "description": "Yaz açıklama"}})";

// The record is the node as fetched, and the payload holds just the fields that the replacement
// changes.
BulkPreviewMatch row(const char* payload, const char* fetched = R"({"id": "C1", "title": "Yaz"})") {
    BulkPreviewMatch m;
    m.id = "C1";
    m.title = "Yaz";
    m.record = std::make_shared<const json::object>(object_from(fetched));
    m.payload = object_from(payload);
    m.entity = "collection";
    return m;
}

TEST(BulkCollectionEntry, ANewEntryOnTheStoredCollection) {
    const json::object stored = object_from(STORED);
    const auto entry = bulk_collection_entry(nullptr, &stored, row(R"({"id": "C1", "title": "Kış"})"));
    EXPECT_EQ(json::get_string(entry, "action"), "update");
    EXPECT_EQ(json::get_string(entry, "source"), "bulk-find-replace");
    EXPECT_EQ(line(entry.at("payload")), R"({"id": "C1", "title": "Kış"})");
    EXPECT_EQ(line(entry.at("diff")), R"([["Koleksiyon adı", "Yaz", "Kış"]])");
    // The stored collection wins over the thinner fetched node as the base, so "before" is
    // complete.
    EXPECT_EQ(line(entry.at("before")), line(stored));
    EXPECT_EQ(json::get_string(entry.at("draft").as_object(), "title"), "Kış");
    // The draft is the base with the payload laid over it: the title is new, and the handle comes
    // from the stored collection.
    EXPECT_EQ(json::get_string(entry.at("draft").as_object(), "handle"), "yaz");
}

TEST(BulkCollectionEntry, BuildsOnTheStagedEntryAndKeepsItsRowsInStepWithThePayload) {
    const json::object stored = object_from(STORED);
    // The staged "before" leaves out the handle that the stored collection has, so the result
    // shows which of the two became the base. The payload already changes the description and half
    // of the SEO pair.
    const json::object staged = object_from(R"({"action": "update", "id": "C1", "source": "screen",
        "before": {"id": "C1", "title": "Yaz", "descriptionHtml": "<p>Eski</p>", "seo": {"title": "Yaz SEO", "description": "Yaz açıklama"}},
        "payload": {"id": "C1", "descriptionHtml": "<p>Yeni</p>", "seo": {"title": "Yaz SEO", "description": "Yeni açıklama"}},
        "diff": [["Açıklama", "Eski", "Yeni"], ["SEO", "Yaz SEO | Yaz açıklama", "Yaz SEO | Yeni açıklama"]],
        "rules_dirty": false, "image_apply": false, "_write_keys": {"collection": "tl54-collection-1"}})");
    // The new payload carries an SEO title without a description. Replacing the whole "seo" object
    // would lose the staged description, so the two are merged key by key.
    const auto entry = bulk_collection_entry(&staged, &stored, row(R"({"id": "C1", "seo": {"title": "Kış SEO"}})"));
    // The staged description and meta description stay; the new SEO title joins them.
    EXPECT_EQ(line(entry.at("payload")),
              R"({"id": "C1", "descriptionHtml": "<p>Yeni</p>", "seo": {"title": "Kış SEO", "description": "Yeni açıklama"}})");
    // Title and description share one SEO row, joined by " | ". Its old side still comes from the
    // base record and its new side from the merged payload, while the description row stays as
    // staged.
    EXPECT_EQ(line(entry.at("diff")),
              R"([["Açıklama", "Eski", "Yeni"], ["SEO", "Yaz SEO | Yaz açıklama", "Kış SEO | Yeni açıklama"]])");
    // The staged write keys must not pass to the new entry, though other staged flags such as
    // rules_dirty do.
    EXPECT_FALSE(entry.contains("_write_keys"));
    EXPECT_TRUE(entry.contains("rules_dirty"));
    EXPECT_EQ(json::get_string(entry, "source"), "bulk-find-replace");
    EXPECT_FALSE(entry.at("before").as_object().contains("handle"));  // the staged base record stays
    const json::object& draft = entry.at("draft").as_object();
    EXPECT_EQ(line(draft.at("seo")), R"({"title": "Kış SEO", "description": "Yeni açıklama"})");
    EXPECT_EQ(json::get_string(draft, "descriptionHtml"), "<p>Yeni</p>");
}

TEST(BulkCollectionEntry, WithoutAStoredCollectionTheFetchedNodeIsTheBase) {
    const auto entry =
        bulk_collection_entry(nullptr, nullptr,
                              row(R"({"id": "C1", "seo": {"title": ""}})", R"({"id": "C1", "title": "Yaz", "seo": {"title": "S"}})"));
    // With neither a staged entry nor a stored collection, the fetched node is all there is to
    // compare with.
    EXPECT_EQ(line(entry.at("before")), R"({"id": "C1", "title": "Yaz", "seo": {"title": "S"}})");
    // The missing description counts as empty on both sides. "S" with nothing after it gives "S |
    // ", and the emptied title gives " | ", so clearing a title still makes a row.
    EXPECT_EQ(line(entry.at("diff")), R"([["SEO", "S | ", " | "]])");
}

}  // namespace
}  // namespace tessellor
