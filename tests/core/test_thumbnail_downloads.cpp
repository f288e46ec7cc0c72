// The thumbnail's download address, its download (https only, redirects
// capped, the body cut at its cap), the folder of made thumbnails, and the
// small pool the downloads run in.
#include "catalog_core/base/bounded_task_pool.h"
#include "catalog_core/media/thumbnail_address.h"
#include "catalog_core/media/thumbnail_fetch.h"
#include "catalog_core/net/http_client.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/test_image_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tessellor {
namespace {

TEST(ThumbnailAddress, TableOfCases) {
    // A width is added only when the query has none. The query is otherwise rebuilt: the last of
    // repeated names wins, a bare name gains "=", empty parts disappear, and escapes such as %2F
    // stay as given. The new parameter goes before the fragment.
    const struct {
        const char* given;
        const char* expected;
    } cases[] = {
        {"https://cdn.shopify.com/s/files/a.jpg", "https://cdn.shopify.com/s/files/a.jpg?width=520"},
        {"https://cdn.shopify.com/a.jpg?v=17", "https://cdn.shopify.com/a.jpg?v=17&width=520"},
        {"https://cdn.shopify.com/a.jpg?width=100&v=1", "https://cdn.shopify.com/a.jpg?width=100&v=1"},
        {"https://cdn.shopify.com/a.jpg?v=1&v=2&crop=", "https://cdn.shopify.com/a.jpg?v=2&crop=&width=520"},
        {"https://cdn.shopify.com/a.jpg?flag&x=a+b%2Fc", "https://cdn.shopify.com/a.jpg?flag=&x=a+b%2Fc&width=520"},
        {"https://cdn.shopify.com/a.jpg?x=%C3%BC#top", "https://cdn.shopify.com/a.jpg?x=%C3%BC&width=520#top"},
        {"https://host:8443/a.jpg?&&", "https://host:8443/a.jpg?width=520"},
    };
    for (const auto& c : cases) {
        const auto address = thumbnail_address(c.given);
        ASSERT_TRUE(address.has_value()) << c.given;
        EXPECT_EQ(*address, c.expected) << c.given;
    }
    for (const char* refused : {"", "http://cdn.shopify.com/a.jpg", "ftp://x/a.jpg", "https://", "cdn.shopify.com/a.jpg"}) {
        EXPECT_FALSE(thumbnail_address(refused).has_value()) << refused;
    }
}

// Runs the download against a local TLS server. GoogleTest builds a new fixture for each test, so
// a limit changed in one does not reach the next.
class ThumbnailFetchTest : public ::testing::Test {
protected:
    // The server's own certificate file is set as the CA file so that verifying its https
    // connection can succeed. Both members are built before this body runs.
    ThumbnailFetchTest() { limits.ca_file = server.ca_file(); }

    // Reads limits at the time of the call, so tests may change them between two downloads.
    std::string fetch(const std::string& path) { return fetch_thumbnail_bytes(server.url(path), limits); }

    testing::TestImageServer server;
    ThumbnailFetchLimits limits;
};

TEST_F(ThumbnailFetchTest, SendsTheUserAgentAndReturnsTheBody) {
    const std::string png = server.put_png("/a.png", 4, 3);
    EXPECT_EQ(fetch("/a.png?width=520"), png);
    const auto requests = server.requests_to("/a.png");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query, "width=520");
    EXPECT_EQ(requests[0].headers.at("user-agent"), THUMBNAIL_USER_AGENT);
}

TEST_F(ThumbnailFetchTest, FailuresAreThrown) {
    server.put("/missing.png", testing::StorefrontReply{404, "yok"});
    EXPECT_THROW(fetch("/missing.png"), std::runtime_error);
    // A redirect to plain http is never followed.
    server.put_redirect("/to-http.png", "http://127.0.0.1:1/a.png");
    EXPECT_THROW(fetch("/to-http.png"), std::runtime_error);
    // A chain longer than the cap ends with the redirect reply, which is no picture.
    server.put_png("/end.png", 2, 2);
    // Together with /hop8 this makes nine redirects from /hop0 to the picture.
    for (int i = 0; i < 8; ++i) server.put_redirect("/hop" + std::to_string(i), "/hop" + std::to_string(i + 1));
    server.put_redirect("/hop8", "/end.png");
    EXPECT_THROW(fetch("/hop0"), std::runtime_error);
    EXPECT_EQ(server.requests_to("/end.png").size(), 0u);
    // The first request is not a redirect, so a cap of N reaches /hopN and stops before the next
    // hop. With a cap of 2, for example, /hop2 would be requested and /hop3 would not.
    EXPECT_EQ(server.requests_to("/hop" + std::to_string(limits.max_redirects)).size(), 1u);
    EXPECT_EQ(server.requests_to("/hop" + std::to_string(limits.max_redirects + 1)).size(), 0u);
    // Within the cap the picture is reached.
    limits.max_redirects = 10;
    EXPECT_FALSE(fetch("/hop0").empty());
}

TEST_F(ThumbnailFetchTest, ALongBodyIsCutAtTheCapAndASilentOneTimesOut) {
    server.put("/huge.png", std::string(5'000'000, 'x'));
    limits.max_bytes = 100'000;
    // Reaching the cap is no error: the caller gets exactly the first max_bytes bytes, which may
    // be a cut-off picture.
    EXPECT_EQ(fetch("/huge.png").size(), 100'000u);

    testing::StorefrontReply slow{200, std::string(1000, 'y')};
    slow.drip_bytes = 10;
    slow.drip_interval_ms = 400;  // 40 seconds for the whole body
    server.put("/slow.png", slow);
    // Data arrives every 400 ms, so a limit on silence alone would not trip at 1500 ms. The
    // timeout has to cover the whole transfer.
    limits.timeout = std::chrono::milliseconds(1500);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(fetch("/slow.png"), http::TransportError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(ThumbnailDiskCache, KeepsFilesWholeAndOnlyTheNewest) {
    testing::TempDir data;
    // Room for three files of at most 1000 bytes; the write of 1001 bytes below is refused with
    // false.
    const ThumbnailDiskCache cache(data.path() / "thumbs", 3, 1000);
    EXPECT_FALSE(cache.read("https://a/1").has_value());
    ASSERT_TRUE(cache.write("https://a/1", "bir"));
    EXPECT_EQ(cache.read("https://a/1"), "bir");
    EXPECT_FALSE(cache.write("https://a/big", std::string(1001, 'x')));
    // With the first file this makes five writes for three places, so 3, 4 and 5 remain.
    for (int i = 2; i <= 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));  // distinct write times
        ASSERT_TRUE(cache.write("https://a/" + std::to_string(i), "resim " + std::to_string(i)));
    }
    EXPECT_FALSE(cache.read("https://a/1").has_value());  // the oldest went
    EXPECT_FALSE(cache.read("https://a/2").has_value());
    EXPECT_EQ(cache.read("https://a/5"), "resim 5");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(cache.folder())) {
        EXPECT_EQ(entry.path().extension(), ".thumb") << entry.path();  // no temporary file left behind
        ++files;
    }
    EXPECT_EQ(files, 3);
}

TEST(BoundedTaskPool, RunsAFewAtATimeAndDropsTheOldestWaiting) {
    // Two tasks run at once and two more may wait.
    BoundedTaskPool pool(2, 2);
    std::mutex lock;
    std::condition_variable wake;
    bool release = false;
    std::atomic<int> started{0};
    std::vector<int> ran;
    const auto task = [&](int n) {
        // n is copied because the parameter is gone once the lambda is returned. The rest is held
        // by reference, and those locals are destroyed before the pool, so the test must see the
        // tasks finish before it returns.
        return [&, n] {
            // Counted before blocking, so started reaching 2 means both places are taken.
            // Submitting the others earlier could push out 1 or 2 while they were still waiting.
            ++started;
            std::unique_lock guard(lock);
            wake.wait(guard, [&] { return release; });
            ran.push_back(n);
        };
    };
    pool.submit(task(1));
    pool.submit(task(2));
    while (started < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // 3 and 4 fill the queue, then 5 displaces 3 and 6 displaces 4. No submit may block here,
    // since the running tasks are not released until later.
    for (int n = 3; n <= 6; ++n) pool.submit(task(n));
    EXPECT_EQ(pool.running(), 2u);
    EXPECT_EQ(pool.waiting(), 2u);
    EXPECT_EQ(pool.dropped(), 2u);  // 3 and 4 were pushed out by 5 and 6
    {
        // Setting the flag under the mutex keeps a task from missing the wake-up between testing
        // the flag and going to sleep.
        std::lock_guard guard(lock);
        release = true;
    }
    wake.notify_all();
    while (pool.running() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Tasks running side by side finish in no fixed order, so only the set of those that ran is
    // compared.
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 5, 6}));
}

}  // namespace
}  // namespace tessellor
