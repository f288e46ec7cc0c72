// The plain parts of the collection apply run: keys and plan items, the
// confirmation text, the reading of a write's reply (a reply without its
// root field is never "written"), unique backup files, the result text, the
// write marker and the list after a targeted re-read.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog_view/replace_entities.h"
#include "catalog_core/collections/collection_apply.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "tests/support/json_text.h"
#include "tests/support/shipped_packs.h"
#include "tests/support/temp_data_dir.h"

#include <gtest/gtest.h>

#include <set>

namespace tessellor {
namespace {

using testing::line;
using testing::object_from;

// Initialising this constant registers the environment before the tests run, and GoogleTest takes
// ownership of the object, so nothing here deletes it. The tests below compare Turkish text and
// need the packs loaded.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::TurkishPacksEnvironment);

// Three entries, each with a form the code has to accept: an update with a write key that has
// blanks around it, a create spelled "Create" with an empty id, and an entry without an action
// whose id has blanks around it. Their order matters, as the plan is checked by position. The raw
// string has the delimiter j because "(yeni)" contains the characters that would end a plain one.
json::object pending_map() {
    return object_from(R"j({
        "gid://shopify/Collection/1": {"action": "update", "id": "gid://shopify/Collection/1", "title": "Bir",
            "payload": {"id": "gid://shopify/Collection/1", "title": "Bir"},
            "diff": [["Koleksiyon adı", "Eski", "Bir"]], "_write_keys": {"collection": " tl54-collection-kept "}},
        "new:00112233445566aa": {"action": "Create", "id": "", "title": "Yeni", "payload": {"title": "Yeni"},
            "diff": [["Koleksiyon adı", "(yeni)", "Yeni"]]},
        "gid://shopify/Collection/2": {"id": " gid://shopify/Collection/2 ", "title": "İki",
            "payload": {"id": "gid://shopify/Collection/2", "seo": {"title": "t", "description": "d"}},
            "diff": [{"label": "SEO Başlığı", "old": "", "new": "t"}, {"label": "SEO Meta Açıklaması", "old": "", "new": "d"}]}})j");
}

// Write keys go into the pending map before the plan is made, since the plan holds copies: a key
// given afterwards would not reach the plan items, and the map and the run would disagree about
// it.
TEST(CollectionApplyPlan, KeysFirstThenCopiesInPendingOrder) {
    json::object pending = pending_map();
    give_collection_write_keys(pending);
    EXPECT_EQ(json::get_string(pending.at("gid://shopify/Collection/1").at("_write_keys").as_object(), "collection"),
              " tl54-collection-kept ");  // a given key stays
    const std::string new_key =
        json::get_string(pending.at("new:00112233445566aa").at("_write_keys").as_object(), "collection");
    EXPECT_EQ(new_key.rfind("tl54-collection-", 0), 0u);
    // The fixed start "tl54-collection-" has 16 characters, and the generated rest has 36.
    EXPECT_EQ(new_key.size(), 52u);

    const json::array plan = collection_apply_plan(pending);
    // An assert and not an expect, because the plan is indexed right after it.
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(json::get_string(plan[0].as_object(), "pending_key"), "gid://shopify/Collection/1");
    // Only the create carries a temp_id, the key it has in the pending map while Shopify has not
    // given it an id.
    EXPECT_FALSE(plan[0].as_object().contains("temp_id"));
    EXPECT_EQ(json::get_string(plan[1].as_object(), "temp_id"), "new:00112233445566aa");
    EXPECT_EQ(json::get_string(plan[2].as_object(), "pending_key"), "gid://shopify/Collection/2");

    const CollectionWrite update = collection_write_of(plan[0].as_object());
    EXPECT_FALSE(update.create);
    EXPECT_EQ(update.root, "collectionUpdate");
    // The pending map keeps the key exactly as given, blanks included; the blanks are cut only
    // when the write is built.
    EXPECT_EQ(update.key, "tl54-collection-kept");
    // The payload goes out as "input" and nothing else is added. The title, the change rows and
    // the write key of the entry stay out of the variables.
    EXPECT_EQ(line(update.variables), R"({"input": {"id": "gid://shopify/Collection/1", "title": "Bir"}})");
    const CollectionWrite create = collection_write_of(plan[1].as_object());
    EXPECT_TRUE(create.create);  // "Create" in any case
    // The key of the write is the one stored in the pending map, so a repeated run of the same
    // entry would send the same key again.
    EXPECT_EQ(create.key, new_key);
    EXPECT_NE(std::string(create.document).find("collectionCreate(input: $input)"), std::string::npos);
}

// Ten entries with five rows each go over both limits at once, so the test can tell what is
// counted from what is shown.
TEST(CollectionApplyPlan, ConfirmationShowsEightItemsAndFourRowsEach) {
    json::object pending;
    for (int i = 0; i < 10; ++i) {
        json::array diff;
        for (int r = 0; r < 5; ++r) diff.push_back(json::array{"Koleksiyon adı", std::string(90, 'e'), std::string(85, 'y')});
        // Only the first entry is a create, which gives the header a single create to count and
        // the list one item with the "YENİ" mark.
        pending["c" + std::to_string(i)] =
            json::object{{"action", i == 0 ? "create" : "update"}, {"title", "K" + std::to_string(i)}, {"diff", diff}};
    }
    const std::string text = collection_apply_confirmation(collection_apply_plan(pending));
    // The header counts the whole plan and not the part that is listed: 10 records and 10 × 5 = 50
    // fields, although 8 items with 4 rows each follow.
    EXPECT_EQ(text.rfind(ui_text("runtime.collection_apply_header", {{"records", "10"}, {"fields", "50"}, {"creates", "1"}}), 0), 0u);
    EXPECT_NE(text.find("\n• YENİ • K0\n"), std::string::npos);
    EXPECT_NE(text.find("\n• K7\n"), std::string::npos);
    EXPECT_EQ(text.find("K8"), std::string::npos);
    // K0 to K7 are listed, so the closing note has to speak of 10 − 8 = 2 more.
    EXPECT_NE(text.find(ui_text("runtime.more_collections", {{"count", "2"}})), std::string::npos);
    // The old value has 90 characters and is cut to 80, so the arrow follows directly after the
    // 80th. The new value is looked for with 80 characters as well.
    const std::string row = "\n  Koleksiyon adı: " + std::string(80, 'e') + " → " + std::string(80, 'y');
    std::size_t rows = 0;
    for (auto at = text.find(row); at != std::string::npos; at = text.find(row, at + 1)) ++rows;
    EXPECT_EQ(rows, 32u);  // 8 items × 4 rows
    // The question has to be the very end of the text, after the note about the items left out, so
    // it is compared with the tail and not just searched for.
    EXPECT_EQ(text.substr(text.size() - ui_text("runtime.apply_confirm_question").size()),
              ui_text("runtime.apply_confirm_question"));
}

TEST(CollectionApplyPlan, TheConfirmationShowsTheNewAndRemovedMarksInTheInterfaceLanguage) {
    // Changes the language for the whole process, so it is set back as soon as the text is built
    // and before anything is compared.
    i18n::configure(app_paths().LOCALES_DIR, "en");
    // The rows are stored with Turkish labels and marks whatever the interface language is, and
    // are translated when shown. They come in both accepted forms, a list of three and an object
    // with label, old and new.
    json::object pending = object_from(R"j({
        "new:00112233445566aa": {"action": "create", "title": "Summer", "diff": [["Koleksiyon adı", "(yeni)", "Summer"]]},
        "gid://shopify/Collection/1": {"id": "gid://shopify/Collection/1", "title": "Bir", "diff": [
            {"label": "Koleksiyon görseli", "old": "https://cdn.example.com/a.jpg", "new": "(sil)"},
            {"label": "Koleksiyon adı", "old": "(sil)x", "new": "Bir"}]}})j");
    const std::string text = collection_apply_confirmation(collection_apply_plan(pending));
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    EXPECT_NE(text.find("\n  Collection name: (new) → Summer"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  Collection image: https://cdn.example.com/a.jpg → (remove)"), std::string::npos) << text;
    // A mark is recognised only when it is the whole value. "(sil)" becomes "(remove)", but
    // "(sil)x" is text of the shop and stays as it is.
    EXPECT_NE(text.find("\n  Collection name: (sil)x → Bir"), std::string::npos) << text;  // a value, not a mark
}

// The judgement depends on the kind of write. A create has to bring back its collection, because a
// reply without one gives no id, whereas the other cases turn on the root field and the user
// errors.
TEST(CollectionWriteReply, OnlyARealResultCountsAsWritten) {
    CollectionWrite update;
    update.root = "collectionUpdate";
    CollectionWrite create;
    create.create = true;
    create.root = "collectionCreate";
    struct Case {
        const char* name;
        const CollectionWrite* write;
        const char* data;
        // Empty means written; otherwise this is the text shown to the user.
        std::optional<std::string> failure;
    };
    // The second case mixes three kinds of error in one list: one with a message gives the
    // message, one without gives its own JSON, and a plain string is taken as it is, all joined
    // with "; ". A root that is absent and a root that is null get different texts, since the
    // first means the field was not answered at all.
    const Case cases[] = {
        {"an update with its collection", &update, R"({"collectionUpdate": {"collection": {"id": "x"}, "userErrors": []}})",
         std::nullopt},
        {"user errors joined", &update,
         R"({"collectionUpdate": {"collection": null, "userErrors": [{"field": ["title"], "message": "Title can't be blank"}, {"code": "X"}, "raw"]}})",
         std::string(R"(Title can't be blank; {"code": "X"}; raw)")},
        {"no root field", &update, R"({})",
         ui_text("Shopify yanıtında {field} alanı yok; kayıt yazılmadı.", {{"field", "collectionUpdate"}})},
        {"a null root", &create, R"({"collectionCreate": null})",
         ui_text("Shopify {field} için boş yanıt döndü; kayıt yazılmadı.", {{"field", "collectionCreate"}})},
        {"a create without a collection and without errors", &create,
         R"({"collectionCreate": {"collection": null, "userErrors": []}})",
         ui_text("Shopify koleksiyonu oluşturmadı ve bir hata da bildirmedi; kayıt yazılmadı.")},
        {"a create with its collection", &create, R"({"collectionCreate": {"collection": {"id": "gid://shopify/Collection/9"}}})",
         std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(collection_write_failure(object_from(c.data), *c.write), c.failure) << c.name;
}

TEST(CollectionBackup, TwoRunsInOneSecondGetTwoFiles) {
    testing::TempDir dir;
    const json::array plan = collection_apply_plan(pending_map());
    std::set<std::filesystem::path> paths;
    // The test doesn't create the folder, so the write has to make both levels. Three writes this
    // close together will normally fall within one second, where a name made from the time alone
    // would repeat.
    for (int i = 0; i < 3; ++i) paths.insert(write_collection_backup(dir.path() / "backups" / "tenant", plan));
    ASSERT_EQ(paths.size(), 3u);
    std::size_t files = 0;
    // Every entry of the folder is counted and must look like a finished backup, so a leftover
    // from writing would fail the name or the count.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "backups" / "tenant")) {
        ++files;
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.rfind("collections_pending_", 0), 0u) << name;
        EXPECT_EQ(entry.path().extension(), ".json");
        const json::object document = json::read_object_file(entry.path());
        EXPECT_EQ(json::get_string(document, "version"), APP_VERSION);
        EXPECT_EQ(json::get_array(document, "plan").size(), 3u);
        // The date takes the first ten characters, so the one after it must be the "T" between
        // date and time.
        EXPECT_EQ(json::get_string(document, "created_at").substr(10, 1), "T");
    }
    EXPECT_EQ(files, 3u);  // no temporary file left beside them
    // The set is sorted, so this is the smallest path. Its name is as long as one with only date
    // and time in it, 40 characters, which shows that the first file gets no addition to its name.
    const std::string first = paths.begin()->filename().string();
    EXPECT_EQ(first.size(), std::string("collections_pending_20260101_101010.json").size());
}

TEST(CollectionApplyResult, ErrorsAreCountedAndTheFirstEightListed) {
    CollectionApplyOutcome outcome;
    outcome.written = 2;
    outcome.backup = "/tmp/b.json";
    // Without error lines the result is exactly the success text, with no section about failures.
    EXPECT_EQ(collection_apply_result_text(outcome),
              ui_text("runtime.collection_apply_success", {{"ok", "2"}, {"errors", "0"}, {"backup", "/tmp/b.json"}}));
    // Ten errors go in. The count names all 10, while the list stops after the eighth, K7.
    for (int i = 0; i < 10; ++i) outcome.error_lines.push_back("K" + std::to_string(i) + ": hata");
    const std::string text = collection_apply_result_text(outcome);
    EXPECT_NE(text.find(ui_text("collection.apply.failures_kept", {{"count", "10"}})), std::string::npos);
    EXPECT_NE(text.find("\nK7: hata"), std::string::npos);
    EXPECT_EQ(text.find("K8: hata"), std::string::npos);
}

TEST(CollectionWriteMarkers, CreatesAndEntriesWithoutIdNeedTheFullSync) {
    const auto marker = _capture_collection_marker(pending_map());
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->requires_full);
    // The create has no id to list and is the reason for the full sync; the ids of the updates are
    // recorded all the same, without the blanks around the second.
    EXPECT_EQ(marker->ids, (std::vector<std::string>{"gid://shopify/Collection/1", "gid://shopify/Collection/2"}));
    EXPECT_FALSE(_capture_collection_marker(json::object{}));
    // Two entries with the same id give one id in the marker, and since both have one, no full
    // sync is needed.
    const auto updates = _capture_collection_marker(object_from(R"({"a": {"id": "A"}, "b": {"id": "A"}})"));
    ASSERT_TRUE(updates);
    EXPECT_FALSE(updates->requires_full);
    EXPECT_EQ(updates->ids, (std::vector<std::string>{"A"}));
}

// The trace: a is untouched, b takes its new record in its old place, the record without an id is
// dropped, c is dropped, and d, which was not there before, goes to the end.
TEST(ReplaceEntities, ReadBackRecordsReplaceInPlaceMissingOnesGoNewOnesAppend) {
    const auto rec = [](const char* id, const char* title) {
        return std::make_shared<const json::object>(json::object{{"id", id}, {"title", title}});
    };
    const RecordList existing = {rec("a", "A"), rec("b", "B"), rec("", "no id"), rec("c", "C")};
    const RecordList changed = {rec("d", "D"), rec("b", "B2"), rec("c", "C2")};
    // The last argument lists the ids that are gone. It wins over the re-read records: c is in
    // both, and neither "C" nor "C2" may be in the result. The record d comes first in changed and
    // still ends up last.
    const RecordList out = _replace_entities(existing, changed, {"c"});
    std::vector<std::string> titles;
    for (const auto& r : out) titles.push_back(json::get_string(*r, "title"));
    EXPECT_EQ(titles, (std::vector<std::string>{"A", "B2", "D"}));
    // Compares the pointers, not the contents.
    EXPECT_EQ(out[0], existing[0]);  // untouched records are shared, not copied
}

}  // namespace
}  // namespace tessellor
