// The tags centre's core: the tag index of one fetch, each product's current
// tags with staged plans laid over, the plans of every tag operation, the
// product records a fetch lays over, and the paged record fetch.
#include "catalog_core/base/json_access.h"
#include "catalog_core/bulk/record_fetch.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/tags/tag_plans.h"
#include "catalog_core/tags/tags_snapshot.h"
#include "tests/support/json_text.h"

#include <gtest/gtest.h>

#include <map>

namespace tessellor {
namespace {

using testing::array_from;
using testing::line;
using testing::object_from;

// Five records that bring the edge cases together: P1 repeats a tag exactly, P3 has an empty
// title, a padded tag and an empty one, P4 has no tags field, and the last has no id. Most tests
// below spell out these products and tags in their expected values, so a change here shifts them
// too.
RecordList fixture_products() {
    RecordList out;
    for (const char* text : {
             R"({"id": "P1", "title": "Yaz Elbise", "tags": ["Summer", "Sale", "Summer"]})",
             R"({"id": "P2", "title": "Kış Mont", "tags": ["A", "C", "B"]})",
             R"({"id": "P3", "title": "", "tags": ["  Sale ", "", "summer", "Yaz"]})",
             R"({"id": "P4", "title": "Şapka"})",
             R"({"title": "No id", "tags": ["Sale", "yaz"]})",
         }) {
        out.push_back(std::make_shared<const json::object>(object_from(text)));
    }
    return out;
}

std::string tags_line(const TagList& tags) { return join_tags(tags, "|"); }

TEST(TagIndex, CountsEachTagOncePerProductInFirstSeenAndSortedOrder) {
    const auto snapshot = build_tags_snapshot(fixture_products());
    const TagIndex& index = snapshot->index;
    std::vector<std::string> first_seen;
    // A product counts once however often it carries a tag: Summer stands twice on P1 and still
    // gives 1. Tags are trimmed first, so the padded Sale of P3 joins those of P1 and the record
    // without an id to make 3, while Summer and summer stay separate entries.
    for (const auto& e : index.entries) first_seen.push_back(e.tag + "=" + std::to_string(e.count()));
    EXPECT_EQ(first_seen, (std::vector<std::string>{"Summer=1", "Sale=3", "A=1", "C=1", "B=1", "summer=1", "Yaz=1",
                                                     "yaz=1"}));
    std::vector<std::string> sorted;
    for (const auto at : index.sorted) sorted.push_back(index.entries[at].tag);
    // By the label key, then by the text: tags that differ only in case stand together.
    EXPECT_EQ(sorted, (std::vector<std::string>{"A", "B", "C", "Sale", "Summer", "summer", "Yaz", "yaz"}));
    // The record without an id is counted in the index under an empty id, but by_id, checked
    // below, holds just the four products that have one.
    EXPECT_EQ(index.find("Sale")->product_ids, (std::vector<std::string>{"P1", "P3", ""}));
    // This lookup ignores letter case, outer spaces and the exclamation mark. Summer and summer
    // share the key, and the one seen first is returned.
    EXPECT_EQ(index.find_same_key("  SUMMER!")->tag, "Summer");
    EXPECT_EQ(index.find_same_key("winter"), nullptr);
    std::vector<std::string> found;
    for (const auto at : index.matching("UM")) found.push_back(index.entries[at].tag);
    EXPECT_EQ(found, (std::vector<std::string>{"Summer", "summer"}));
    EXPECT_EQ(index.matching("").size(), index.entries.size());

    EXPECT_EQ(snapshot->rows[2]->title, "P3");  // no title: the id
    EXPECT_EQ(snapshot->rows[0]->tags_text, "Summer, Sale, Summer");
    EXPECT_EQ(snapshot->by_id.size(), 4u);
}

TEST(TagLists, CleaningRenamingAndRemoving) {
    // Tags are trimmed, blanks dropped and later exact repeats removed: the second a goes, while A
    // stays because letter case counts.
    EXPECT_EQ(tags_line(clean_tag_list({" a ", "", "b", "a", "A", "  "})), "a|b|A");
    // Renaming A to B on a product with A, C, B gives B, C.
    EXPECT_EQ(tags_line(with_tag_renamed({"A", "C", "B"}, "A", "B")), "B|C");
    // Here B already stands before A. The list becomes C, B, B and the later repeat goes, so B
    // keeps its own place.
    EXPECT_EQ(tags_line(with_tag_renamed({"C", "B", "A"}, "A", "B")), "C|B");
    EXPECT_EQ(tags_line(with_tag_renamed({" Sale ", "x"}, "Sale", "İndirim")), "İndirim|x");
    // A tag carried twice is removed twice.
    EXPECT_EQ(tags_line(without_tag({"Sale", "x", "Sale"}, "Sale")), "x");
    EXPECT_TRUE(has_tag({" Sale"}, "Sale"));
    EXPECT_FALSE(has_tag({"sale"}, "Sale"));
}

struct OperationCase {
    const char* name;
    const char* staged;      // product_pending before the operation
    const char* operation;   // add, rename, delete
    const char* tag;
    const char* target;      // the new tag of a rename; "" otherwise
    const char* expected;    // the payloads staged, in order
};

// Expected payloads follow the fetched order of the products and hold the whole new list, not just
// the change. That list is cleaned throughout: renaming Sale on P1 also drops the second Summer,
// and on P3 the empty tag goes.
const OperationCase OPERATION_CASES[] = {
    {"rename on every product carrying the tag", "{}", "rename", "Sale", "İndirim",
     R"([{"id": "P1", "tags": ["Summer", "İndirim"]}, {"id": "P3", "tags": ["İndirim", "summer", "Yaz"]}])"},
    {"a rename that only changes the case stages every carrier", "{}", "rename", "Summer", "summer",
     R"([{"id": "P1", "tags": ["summer", "Sale"]}])"},
    {"a rename onto a tag the product carries keeps it once, where the first stood", "{}", "rename", "B", "A",
     R"([{"id": "P2", "tags": ["A", "C"]}])"},
    {"delete removes every occurrence", "{}", "delete", "Summer", "",
     R"([{"id": "P1", "tags": ["Sale"]}])"},
    {"add goes to the end and cleans the list", "{}", "add", "Yeni", "",
     R"([{"id": "P1", "tags": ["Summer", "Sale", "Yeni"]}, {"id": "P2", "tags": ["A", "C", "B", "Yeni"]},
        {"id": "P3", "tags": ["Sale", "summer", "Yaz", "Yeni"]}, {"id": "P4", "tags": ["Yeni"]}])"},
    {"operations start from the staged tags of any page",
     R"({"P2": {"id": "P2", "payload": {"id": "P2", "vendor": "V", "tags": ["Sale"]}}})", "delete", "Sale", "",
     R"([{"id": "P1", "tags": ["Summer"]}, {"id": "P2", "tags": []}, {"id": "P3", "tags": ["summer", "Yaz"]}])"},
    {"a staged delete leaves nothing to rename",
     R"({"P1": {"id": "P1", "payload": {"id": "P1", "tags": ["Summer"]}},
         "P3": {"id": "P3", "payload": {"id": "P3", "tags": ["Yaz"]}}})", "rename", "Sale", "X", "[]"},
    {"a plan without tags keeps the fetched tags current",
     R"({"P2": {"id": "P2", "payload": {"id": "P2", "title": "t"}}})", "rename", "C", "D",
     R"([{"id": "P2", "tags": ["A", "D", "B"]}])"},
};

TEST(TagOperations, TableOfCases) {
    const auto snapshot = build_tags_snapshot(fixture_products());
    for (const auto& c : OPERATION_CASES) {
        SCOPED_TRACE(c.name);
        // Staged tags stand in for the fetched ones of their product. With only Sale staged on P2,
        // the delete leaves it an empty list, which is still a payload.
        const StagedTags pending = staged_tags_of(*snapshot, object_from(c.staged));
        const std::string op = c.operation;
        const std::string tag = c.tag;
        const std::string target = c.target;
        // An add goes to products lacking the tag, the other two operations to its carriers. The
        // record without an id carries Sale, yet no payload is expected for it.
        std::vector<std::string> ids = op == "add" ? products_without_tag(*snapshot, pending, tag)
                                                   : products_with_tag(*snapshot, pending, tag);
        // Each lambda has a type of its own, so all three are wrapped in TagChange to give the
        // conditional one result type. They capture tag and target by reference, so change must
        // not outlive this pass of the loop.
        const TagChange change = op == "add"      ? TagChange([&](const TagList& t) { return with_tag_added(t, tag); })
                                 : op == "rename" ? TagChange([&](const TagList& t) { return with_tag_renamed(t, tag, target); })
                                                  : TagChange([&](const TagList& t) { return without_tag(t, tag); });
        json::array payloads;
        for (const auto& plan : tag_operation_plans(*snapshot, pending, ids, change, "label")) {
            payloads.push_back(plan.at("payload"));
        }
        EXPECT_EQ(line(payloads), line(array_from(c.expected)));
    }
}

TEST(TagOperations, AddOffersOnlyProductsLackingTheTagInTheirCurrentTags) {
    const auto snapshot = build_tags_snapshot(fixture_products());
    const StagedTags pending =
        staged_tags_of(*snapshot, object_from(R"({"P4": {"id": "P4", "payload": {"id": "P4", "tags": ["Yaz"]}}})"));
    // P3 carries Yaz as fetched and P4 as staged, so neither is offered. The record without an id
    // has only yaz, which is a different tag, but it is left out as well.
    EXPECT_EQ(products_without_tag(*snapshot, pending, "Yaz"), (std::vector<std::string>{"P1", "P2"}));
    const auto candidates = picker_candidates(*snapshot, pending, {"P1", "P4"});
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].tags_text, "Summer, Sale, Summer");
    EXPECT_EQ(candidates[1].tags_text, "Yaz");  // the staged tags, not the fetched ones
    EXPECT_TRUE(picker_candidate_matches(candidates[1], "yaz"));
    EXPECT_TRUE(picker_candidate_matches(candidates[1], "apk"));  // "Şapka" by its label key
    EXPECT_FALSE(picker_candidate_matches(candidates[0], "mont"));
    EXPECT_TRUE(picker_candidate_matches(candidates[0], ""));
}

TEST(TagPlans, OnePlanWithTheTagsMergeKeyThatKeepsOtherStagedFields) {
    const auto snapshot = build_tags_snapshot(fixture_products());
    // The new list is cleaned before it is compared: the space before A and the second C go, which
    // leaves A, C, B and so no plan.
    EXPECT_FALSE(tags_plan(*snapshot, "P2", {"A", "C", "B"}, {" A", "C", "B", "C"}, "x"));  // same tags: nothing
    const auto plan = tags_plan(*snapshot, "P2", {"A", "C", "B"}, {"C", "A"}, "“A” etiketi kaldırıldı");
    ASSERT_TRUE(plan);
    EXPECT_EQ(line(*plan), line(object_from(R"({"id": "P2", "title": "Kış Mont",
        "payload": {"id": "P2", "tags": ["C", "A"]},
        "diff": [{"label": "“A” etiketi kaldırıldı", "old": "A, C, B", "new": "C, A", "excel": "Etiketler"}]})")));
    EXPECT_EQ(json::get_string(*tags_plan(*snapshot, "P3", {}, {"x"}, "l"), "title"), "P3");

    // The staged entry already has a vendor, its Marka row and an earlier tags row. The old and
    // new tags rows differ in label but share the excel value, and the merge leaves one of them.
    // The payload takes the new tags and keeps the vendor, while the staged write keys are
    // dropped.
    json::object pending = object_from(R"({"P2": {"id": "P2", "title": "Kış Mont",
        "payload": {"id": "P2", "vendor": "Yeni", "tags": ["A"]},
        "diff": [{"label": "Marka", "old": "", "new": "Yeni", "excel": "Marka"},
                 {"label": "Etiketler", "old": "A, C, B", "new": "A", "excel": "Etiketler"}],
        "_write_keys": {"product": "tl54-product-00"}}})");
    ASSERT_TRUE(merge_into_pending(pending, *plan));
    const json::object& merged = pending.at("P2").as_object();
    EXPECT_EQ(line(merged.at("payload")), R"({"id": "P2", "vendor": "Yeni", "tags": ["C", "A"]})");
    EXPECT_EQ(merged.at("diff").as_array().size(), 2u);  // the tags row replaced in its place
    EXPECT_EQ(json::get_string(merged.at("diff").as_array()[1].as_object(), "new"), "C, A");
    EXPECT_FALSE(merged.contains("_write_keys"));
}

TEST(TagsFetchRecords, StoredRecordsTakeTheFetchedTitleAndTagsAndMissingOnesComeThin) {
    const auto snapshot = build_tags_snapshot(fixture_products());
    RecordMap stored;
    stored["P1"] = std::make_shared<const json::object>(object_from(
        R"({"id": "P1", "title": "Yaz Elbise", "handle": "h1", "tags": ["Summer", "Sale", "Summer"]})"));
    stored["P2"] = std::make_shared<const json::object>(
        object_from(R"({"id": "P2", "title": "Old", "handle": "h2", "tags": ["A"]})"));
    // These stored tags equal the fetched ones once cleaned, but the fetched list is compared as
    // it came, so P3 still counts as changed.
    stored["P3"] = std::make_shared<const json::object>(
        object_from(R"({"id": "P3", "title": "Kept title", "handle": "h3", "tags": ["Sale", "summer", "Yaz"]})"));
    std::map<std::string, std::string> changed;
    for (const auto& record : product_records_after_tags_fetch(*snapshot, stored)) {
        changed[record.id] = line(*record.after);
        // Shared pointers compare by address, so before has to be the stored object itself, not an
        // equal copy. It is null for P4, which was not stored.
        EXPECT_EQ(record.before, stored.count(record.id) ? stored.at(record.id) : nullptr);
    }
    // Asked with count, because changed["P1"] would insert an empty entry and upset the size check
    // further down.
    EXPECT_EQ(changed.count("P1"), 0u);  // already the same
    EXPECT_EQ(changed["P2"], R"({"id": "P2", "title": "Kış Mont", "handle": "h2", "tags": ["A", "C", "B"]})");
    // No fetched title: the stored one stays; the tags are those fetched, as they are.
    EXPECT_EQ(changed["P3"], R"({"id": "P3", "title": "Kept title", "handle": "h3", "tags": ["  Sale ", "", "summer", "Yaz"]})");
    EXPECT_EQ(changed["P4"], R"({"id": "P4", "title": "Şapka", "tags": []})");
    EXPECT_EQ(changed.size(), 3u);
    EXPECT_TRUE(is_tags_only_record(object_from(changed["P4"].c_str())));
    EXPECT_FALSE(is_tags_only_record(*stored["P2"]));
}

TEST(RecordFetch, PagesUntilTheLastAndKeepsObjectNodes) {
    const std::vector<std::string> pages = {
        R"({"products": {"nodes": [{"id": "1"}, null, {"id": "2"}], "pageInfo": {"hasNextPage": true, "endCursor": "c1"}}})",
        R"({"products": {"nodes": [{"id": "3"}], "pageInfo": {"hasNextPage": true, "endCursor": "c2"}}})",
        R"({"products": {"nodes": [{"id": "4"}], "pageInfo": {"hasNextPage": false, "endCursor": "c3"}}})",
    };
    std::vector<std::string> sent;
    std::vector<std::size_t> counts;
    int checkpoints = 0;
    const ShopifyRead read = [&](const std::string& document, const json::object& variables) {
        EXPECT_EQ(document, "doc");
        sent.push_back(line(variables));
        // The request is recorded before the reply is chosen, so the first one reads pages[1 - 1]
        // and each later one the next page.
        return object_from(pages[sent.size() - 1].c_str());
    };
    const RecordList records = fetch_connection_nodes(
        read, "doc", "products", 100, [&](std::size_t n) { counts.push_back(n); }, [&] { ++checkpoints; });
    EXPECT_EQ(records.size(), 4u);
    // The first request carries no after at all, and c3 is not sent because its page says there is
    // no next one.
    EXPECT_EQ(sent, (std::vector<std::string>{R"({"first": 100})", R"({"first": 100, "after": "c1"})",
                                              R"({"first": 100, "after": "c2"})"}));
    // Running totals after each page, not page sizes. The null node on the first page is skipped,
    // which gives 2, then 2 + 1 and 3 + 1.
    EXPECT_EQ(counts, (std::vector<std::size_t>{2, 3, 4}));
    EXPECT_EQ(checkpoints, 3);
}

TEST(RecordFetch, StopsOnAnEmptyCursorAndReadsAMissingConnectionAsEmpty) {
    // Each reply ends the paging at once. A next page is asked for only with a cursor that is not
    // empty and a hasNextPage that is really a boolean, so the text "yes" does not count. Nodes
    // already received are kept.
    const std::tuple<const char*, std::size_t> cases[] = {
        {R"({"collections": {"nodes": [{"id": "1"}], "pageInfo": {"hasNextPage": true, "endCursor": ""}}})", 1},
        {R"({"collections": {"nodes": [{"id": "1"}], "pageInfo": {"hasNextPage": "yes", "endCursor": "c"}}})", 1},
        {R"({})", 0},
        {R"({"collections": null})", 0},
    };
    for (const auto& [reply, expected] : cases) {
        int requests = 0;
        // The init capture makes a variable of its own from reply, since C++17 does not let a
        // lambda capture a structured binding directly.
        const ShopifyRead read = [&, reply = reply](const std::string&, const json::object&) {
            ++requests;
            return object_from(reply);
        };
        EXPECT_EQ(fetch_connection_nodes(read, "doc", "collections").size(), expected) << reply;
        EXPECT_EQ(requests, 1) << reply;
    }
}

}  // namespace
}  // namespace tessellor
