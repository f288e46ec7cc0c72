// Records parsed into an arena: copies and edits after the seal come from
// the heap, on any thread, never grow the arena and outlive its release.
#include "catalog_core/catalog/record_arena.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/json_io.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tessellor {
namespace {

TEST(RecordArena, CopiesAfterTheSealComeFromTheHeapAndOutliveTheRelease) {
    const std::string text =
        R"({"id":"gid://shopify/Product/1","tags":["a","b"],"seo":{"title":")" + std::string(500, 'x') + R"("}})";
    RecordArena* arena = RecordArena::create(64);
    boost::json::parser parser;
    parser.reset(arena->storage());
    parser.write(text);
    void* place = arena->allocate(sizeof(json::object), alignof(json::object));
    const json::object* record = ::new (place) json::object(std::move(parser.release().as_object()));
    EXPECT_GT(arena->used_bytes(), 500u);
    arena->seal();

    const std::size_t reserved = arena->reserved_bytes();
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    std::vector<json::object> kept(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                json::object copy = *record;
                copy["thread"] = std::to_string(t) + std::string(100, 'y');
                copy["tags"].as_array().push_back("yeni");
                if (json::get_string(copy, "id") != "gid://shopify/Product/1") ++mismatches;
                if (i == 499) kept[static_cast<std::size_t>(t)] = std::move(copy);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(arena->reserved_bytes(), reserved);  // no copy grew it

    // The blocks go; the copies stay whole and are freed on their own.
    arena->release();
    for (auto& copy : kept) {
        EXPECT_EQ(json::get_string(json::get_object(copy, "seo"), "title"), std::string(500, 'x'));
        copy["tags"].as_array().push_back("sonra");
        EXPECT_EQ(json::get_array(copy, "tags").size(), 4u);
    }
    kept.clear();
}

}  // namespace
}  // namespace tessellor
