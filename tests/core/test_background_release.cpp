// Large values dropped on one thread are freed on the freeing thread.
#include "catalog_core/base/background_release.h"
#include "catalog_core/catalog_view/record_lists.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tessellor {
namespace {

// The destructor records the thread it runs on. The atomic it points to must outlive the object,
// which is why the test declares it first.
struct Noted {
    std::atomic<std::thread::id>* freed_on;
    ~Noted() { freed_on->store(std::this_thread::get_id()); }
};

TEST(BackgroundRelease, TheLastOwnerLetsGoAndTheFreeingThreadFrees) {
    std::atomic<std::thread::id> freed_on{};
    {
        auto owned = owned_with_background_release(new Noted{&freed_on});
        auto second = owned;
        // The second owner keeps the object alive, so the id is still the default one that stands
        // for no thread. The end of the block drops the last owner.
        owned.reset();
        EXPECT_EQ(freed_on.load(), std::thread::id());  // still owned
    }
    // Without this wait the object might not be freed yet when the id is read.
    wait_for_background_release();
    EXPECT_NE(freed_on.load(), std::thread::id());
    EXPECT_NE(freed_on.load(), std::this_thread::get_id());

    // Handed-over work runs in the order given.
    std::vector<int> order;
    // The vector has no lock: this thread doesn't touch it again until the wait below has
    // returned.
    for (int i = 0; i < 5; ++i) release_in_background([&order, i] { order.push_back(i); });
    wait_for_background_release();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(BackgroundRelease, ARecordKeepsItsListsRecordsAliveAfterTheListGoes) {
    std::vector<json::object> plain;
    for (int i = 0; i < 100; ++i) plain.push_back(json::object{{"id", "gid://shopify/Product/" + std::to_string(i)}});
    RecordList list = share_records(std::move(plain));
    // The copy shares ownership of one record, so clearing the list must not free it.
    const RecordPtr kept = list[42];
    list.clear();
    wait_for_background_release();
    EXPECT_EQ(kept->at("id").as_string(), "gid://shopify/Product/42");
}

}  // namespace
}  // namespace tessellor
