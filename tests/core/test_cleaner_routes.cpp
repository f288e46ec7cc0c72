// Where a cleaner finding's records go: the route and file name of each
// entity type, the records found for its ids, and which product records
// count as loaded (never the thin records of the tags centre).
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/cleaner/cleaner_routes.h"
#include "tests/support/json_text.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

using testing::object_from;

// Parses one JSON object into the shared, constant form that the record maps hold.
RecordPtr shared(const char* text) { return std::make_shared<const json::object>(object_from(text)); }

// Keeps the order of the list, so the tests can check order and content in one comparison. Each
// entry is dereferenced, so the list must hold no null records.
std::vector<std::string> ids_of(const RecordList& records) {
    std::vector<std::string> ids;
    for (const auto& record : records) ids.push_back(json::get_string(*record, "id"));
    return ids;
}

// Ties each entity type to its route and to the word in its file name. The two are checked
// together because an unknown type shares the products route but not the products file name.
TEST(CleanerRoutes, EachEntityTypeHasItsCentreAndFileName) {
    struct Case {
        const char* entity_type;
        CleanerRoute route;
        // The number of affected records; it goes into the file name as it is, including 0.
        std::size_t affected;
        std::string file_name;
    };
    // Built from APP_VERSION so that a version change doesn't break the expected names. For 12
    // products the name is Tessellor_Cleaner_Urunler_12 followed by this suffix.
    const std::string v = std::string("_v") + APP_VERSION + ".xlsx";
    const Case cases[] = {
        {"product", CleanerRoute::products, 12, "Tessellor_Cleaner_Urunler_12" + v},
        {"collection", CleanerRoute::collections, 2, "Tessellor_Cleaner_Koleksiyonlar_2" + v},
        {"image", CleanerRoute::images, 40, "Tessellor_Cleaner_Gorseller_40" + v},
        // Any other type is written and loaded as products, under its own label.
        {"variant", CleanerRoute::products, 3, "Tessellor_Cleaner_Kayitlar_3" + v},
        {"", CleanerRoute::products, 0, "Tessellor_Cleaner_Kayitlar_0" + v},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entity_type);
        EXPECT_EQ(cleaner_route_of(c.entity_type), c.route);
        EXPECT_EQ(cleaner_excel_file_name(c.entity_type, c.affected), c.file_name);
    }
}

TEST(CleanerRoutes, RecordsAreFoundInTheIdsOrderAndMissingOnesLeftOut) {
    // c3 has a key but a null record, which must be treated like an id that is not there at all.
    const RecordMap by_id = {{"c1", shared(R"({"id": "c1"})")}, {"c2", shared(R"({"id": "c2"})")},
                             {"c3", nullptr}};
    // The ids ask for c2 before c1, and the result keeps that order. "gone" has no entry and c3
    // has no record, so both drop out without leaving a gap.
    EXPECT_EQ(ids_of(cleaner_records_of({"c2", "gone", "c1", "c3"}, by_id)), (std::vector<std::string>{"c2", "c1"}));
    EXPECT_TRUE(cleaner_records_of({}, by_id).empty());
}

TEST(CleanerRoutes, OnlyFullProductRecordsCountAsLoaded) {
    // p2 holds just an id, a title and tags. p1 has a vendor and p3 a status besides, and that
    // makes them full; p1's empty tag list doesn't count against it.
    const RecordMap product_by_id = {
        {"p1", shared(R"({"id": "p1", "title": "Kupa", "tags": [], "vendor": "Acme"})")},
        {"p2", shared(R"({"id": "p2", "title": "Çanta", "tags": ["yaz"]})")},  // laid there by the tags centre
        {"p3", shared(R"({"id": "p3", "title": "Şal", "status": "ACTIVE"})")},
    };
    EXPECT_TRUE(is_full_product_record(product_by_id.at("p1")));
    EXPECT_FALSE(is_full_product_record(product_by_id.at("p2")));
    // Null is accepted and counts as not loaded, so a caller can pass on a failed lookup without a
    // check of its own.
    EXPECT_FALSE(is_full_product_record(nullptr));

    const CleanerProductRecords all = cleaner_full_product_records({"p3", "p1"}, product_by_id);
    EXPECT_TRUE(all.all_loaded);
    EXPECT_EQ(ids_of(all.records), (std::vector<std::string>{"p3", "p1"}));

    // p2 is thin and p9 is absent. Both are left out and the flag turns false, yet p1 is still
    // returned, so a caller has to look at all_loaded before it treats the records as complete.
    const CleanerProductRecords thin = cleaner_full_product_records({"p1", "p2", "p9"}, product_by_id);
    EXPECT_FALSE(thin.all_loaded);
    EXPECT_EQ(ids_of(thin.records), (std::vector<std::string>{"p1"})) << "a thin record is never written as a product";
}

TEST(CleanerRoutes, APhaseTextPutsItsLabelBeforeTheMessage) {
    EXPECT_EQ(cleaner_phase_text("Ürünler", "Okunan ürünler: 50/200"), "Ürünler • Okunan ürünler: 50/200");
    // With no message the separator is dropped too, leaving the bare label.
    EXPECT_EQ(cleaner_phase_text("Koleksiyonlar", ""), "Koleksiyonlar");
}

}  // namespace
}  // namespace tessellor
